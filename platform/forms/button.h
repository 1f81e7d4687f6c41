// TButton: a push button on a form; the backend draws it and reports presses.
#pragma once

#include <memory>
#include <string>

#include "platform/basics/density.h"
#include "platform/basics/rect.h"
#include "platform/forms/backend.h"
#include "platform/forms/object.h"

class TForm;

class TButton : public TObject {
 public:
  // Registers with its form, which then shows it; the form's class owns it.
  explicit TButton(TForm& parent);
  ~TButton() override;
  TButton(const TButton&) = delete;
  TButton& operator=(const TButton&) = delete;

  // Read when the form is shown; later changes are not followed.
  int Left = 0;
  int Top = 0;
  int Width = 75;
  int Height = 25;
  std::string Caption;
  int TabOrder = 0;
  TNotifyEvent OnClick;

  TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
  // The bounds on a window of the given density, in its pixels.
  TRect ScreenBounds(const TDensity& density) const;
  // What a press does: calls OnClick with this button as sender.
  void Click();

 private:
  friend class TForm;
  // Makes the native button in the form's window, at the window's density.
  void CreateHandle(TBackendWindow& window, const TFont& font, const TDensity& density);
  // Its bounds and font for a new density of the window.
  void Rescale(const TFont& font, const TDensity& density);
  // The backend reports a complete press (its OnPress): Click, and any error
  // shown by the application.
  void HandlePress();
  void SetFocus();

  TForm& parent_;
  std::unique_ptr<TBackendButton> handle_;
};
