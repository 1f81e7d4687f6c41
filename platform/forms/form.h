// TForm: a top-level window with a client area, a background colour, a
// canvas to draw on and child buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/forms/colors.h"
#include "platform/forms/font.h"
#include "platform/forms/object.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

class TButton;

class TForm : public TObject {
 public:
  TForm() = default;
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // The layout. Show reads the geometry (the outer frame, in pixels of a
  // screen of PixelsPerInch), caption, colour, icon and the font its buttons
  // take, once: later changes do not reach the window. When Scaled, a screen
  // of another density gets them multiplied by its density over
  // PixelsPerInch. OldCreateOrder and TextHeight are kept as a stored layout
  // gives them; nothing reads them.
  int Left = 0;
  int Top = 0;
  int Width = 320;
  int Height = 240;
  std::string Caption;
  TColor Color = clBtnFace;
  TFont Font;
  TBitmap Icon;  // empty: the backend's default
  bool OldCreateOrder = false;
  int PixelsPerInch = TDensity::LayoutPixelsPerInch;
  bool Scaled = true;
  int TextHeight = 13;

  // Draws on the client area, in the layout's pixels whatever the screen's
  // density; each drawing reaches the screen at once, and never covers a
  // child control.
  TCanvas Canvas;

  // Makes the window with its controls and shows it. Does nothing if shown.
  void Show();
  bool Showing() const { return handle_ != nullptr; }
  // The native window, or null before Show.
  TBackendWindow* Handle() const { return handle_.get(); }
  // From the layout's pixels to the window's: identity until Show, and for
  // a form that is not Scaled.
  const TDensity& Density() const { return density_; }

 private:
  friend class TButton;
  void InsertControl(TButton& control);
  void RemoveControl(TButton& control);
  // The window moved to a screen of another density: controls and canvas follow.
  void ChangeDensity(int pixelsPerInch);
  // The controls' bounds on the window, which the canvas keeps clear.
  std::vector<TRect> ControlBounds() const;

  std::vector<TButton*> controls_;
  TDensity density_;
  std::unique_ptr<TBackendWindow> handle_;
};
