// TWebWindow: the page's window, a canvas drawn from a C++ surface of the
// client size, with real HTML buttons over it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/backend.h"

class TWebWindow final : public TBackendWindow {
 public:
  explicit TWebWindow(const TWindowParams& params);

  std::unique_ptr<TBackendButton> AddButton(const TButtonParams& params) override;
  void Show() override;
  TSurface ClientSurface() override;
  void Present(const TRect& rect) override;

  // Fills the client area with the background again and shows it.
  void Repaint();
  // Runs the press of the button the page numbered index; other numbers are ignored.
  void Press(int index);

 private:
  int width_;
  int height_;
  std::uint32_t background_;
  std::vector<std::uint32_t> pixels_;
  // The same pixels in the canvas's byte order, which the page puts from.
  std::vector<std::uint32_t> canvasPixels_;
  // By the page's numbering, which counts from 0 in the order of creation.
  std::vector<std::function<void()>> presses_;
};
