// TWebWindow: the client surface, presenting it, and the buttons' clicks.
#include "platform/web/web_window.h"

#include <algorithm>

#include "platform/web/canvas_pixels.h"
#include "platform/web/page_bridge.h"
#include "platform/classic/classic_colors.h"
#include "platform/forms/frame_extents.h"
#include "platform/web/web_button.h"

namespace {

// The client area the page gives a window whose outer frame is width x height.
TRect WebClientSize(int width, int height) {
  return {0, 0, std::max(1, width - DesignFrame.Left - DesignFrame.Right),
          std::max(1, height - DesignFrame.Top - DesignFrame.Bottom)};
}

}  // namespace

TWebWindow::TWebWindow(const TWindowParams& params) : background_(ColorToRgb(params.Color)) {
  const TRect client = WebClientSize(params.Width, params.Height);
  width_ = client.Right;
  height_ = client.Bottom;
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  pixels_.assign(count, background_);
  canvasPixels_.assign(count, CanvasPixel(background_));
  page::OpenWindow(params.Caption, width_, height_, background_);
  if (params.Icon && !params.Icon->Empty()) {
    const TBitmap& icon = *params.Icon;
    std::vector<std::uint32_t> iconPixels;
    iconPixels.reserve(static_cast<std::size_t>(icon.Width()) * static_cast<std::size_t>(icon.Height()));
    for (int y = 0; y < icon.Height(); ++y)
      for (int x = 0; x < icon.Width(); ++x) iconPixels.push_back(CanvasPixel(icon.ScanLine(y)[x]));
    page::SetIcon(iconPixels.data(), icon.Width(), icon.Height());
  }
}

std::unique_ptr<TBackendButton> TWebWindow::AddButton(const TButtonParams& params) {
  const int index = page::AddButton(params.Bounds, params.Caption, params.Font.Name, FontPixels(params.Font.Height));
  if (static_cast<std::size_t>(index) >= presses_.size()) presses_.resize(static_cast<std::size_t>(index) + 1);
  presses_[static_cast<std::size_t>(index)] = params.OnPress;
  return std::make_unique<TWebButton>(index);
}

void TWebWindow::Show() { Repaint(); }

TSurface TWebWindow::ClientSurface() {
  return {pixels_.data(), width_, height_, static_cast<std::ptrdiff_t>(width_) * 4};
}

void TWebWindow::Present(const TRect& rect) {
  const TRect visible{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width_),
                      std::min(rect.Bottom, height_)};
  if (visible.IsEmpty()) return;
  const TSurface canvas{canvasPixels_.data(), width_, height_, static_cast<std::ptrdiff_t>(width_) * 4};
  ToCanvasPixels(ClientSurface(), visible, canvas);
  page::Present(canvas, visible);
  page::WaitUntilPainted();
}

void TWebWindow::Repaint() {
  std::fill(pixels_.begin(), pixels_.end(), background_);
  Present({0, 0, width_, height_});
}

void TWebWindow::Press(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= presses_.size()) return;
  if (presses_[static_cast<std::size_t>(index)]) presses_[static_cast<std::size_t>(index)]();
}
