// TWebWindow: the page's window, a canvas drawn from a C++ surface of the
// client size in the screen's pixels, with real HTML buttons over it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/graphics/bitmap.h"

class TWebWindow final : public TBackendWindow {
 public:
  explicit TWebWindow(const TWindowParams& params);

  std::unique_ptr<TBackendButton> AddButton(const TButtonParams& params) override;
  void Show() override;
  TSurface ClientSurface() override;
  void Present(const TRect& rect) override;

  // Fills the client area with the background again and shows it.
  void Repaint();
  // The screen's density changed (a zoom, another screen): the client area
  // at the new one, showing what it showed, resampled (as the browser keeps a
  // canvas through a zoom), and the forms layer told.
  void FollowDensity(int pixelsPerInch);
  // Runs the press of the button the page numbered index; other numbers are ignored.
  void Press(int index);

 private:
  // The client area and the frame at a density, from the window as it was made.
  TFrameExtents FrameAt(int pixelsPerInch) const;
  TRect ClientAt(int pixelsPerInch) const;
  void TakeSize(const TRect& client);
  // Puts rect on the page's canvas and waits until the browser has painted it.
  void PutOnPage(const TRect& rect);

  int madeWidth_;
  int madeHeight_;
  TFrameExtents madeFrame_;
  int madePixelsPerInch_;
  int pixelsPerInch_;
  int width_ = 0;
  int height_ = 0;
  std::uint32_t background_;
  std::function<void(const TSurface&)> onSurfaceChanged_;
  std::function<void(int)> onDensityChanged_;
  std::vector<std::uint32_t> pixels_;
  // The same pixels in the canvas's byte order, which the page puts from.
  std::vector<std::uint32_t> canvasPixels_;
  // What the window showed when it was last drawn on, at that density: each
  // change of density resamples from it, so that a zoom there and back
  // through any densities gives back every pixel. Empty when nothing was drawn since.
  TBitmap shown_;
  // By the page's numbering, which counts from 0 in the order of creation.
  std::vector<std::function<void()>> presses_;
};
