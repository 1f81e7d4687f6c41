// TWebWindow: the client surface, presenting it, and the buttons' clicks.
#include "platform/web/web_window.h"

#include <algorithm>

#include "platform/basics/mul_div.h"
#include "platform/classic/classic_colors.h"
#include "platform/graphics/canvas.h"
#include "platform/web/web_button.h"
#include "platform/web/web_canvas_pixels.h"
#include "platform/web/web_page_bridge.h"

namespace {

// The page draws its frame and controls in the look the self-drawn backends share.
page::TPageLook ClassicLook(const TFrameExtents& frame) {
  return {frame,
          ColorToRgb(clBtnFace),
          ColorToRgb(cl3DLight),
          ColorToRgb(clBtnHighlight),
          ColorToRgb(clBtnShadow),
          ColorToRgb(cl3DDkShadow),
          ColorToRgb(clBtnText),
          ColorToRgb(clHighlightText)};
}

}  // namespace

TWebWindow::TWebWindow(const TWindowParams& params)
    : madeWidth_(params.Width),
      madeHeight_(params.Height),
      madeFrame_(params.Frame),
      madePixelsPerInch_(params.PixelsPerInch),
      pixelsPerInch_(params.PixelsPerInch),
      background_(ColorToRgb(params.Color)),
      onSurfaceChanged_(params.OnSurfaceChanged),
      onDensityChanged_(params.OnDensityChanged) {
  TakeSize(ClientAt(pixelsPerInch_));
  page::OpenWindow(params.Caption, width_, height_, background_, ClassicLook(madeFrame_), pixelsPerInch_);
  if (params.Icon && !params.Icon->Empty()) {
    const TBitmap& icon = *params.Icon;
    std::vector<std::uint32_t> iconPixels;
    iconPixels.reserve(static_cast<std::size_t>(icon.Width()) * static_cast<std::size_t>(icon.Height()));
    for (int y = 0; y < icon.Height(); ++y)
      for (int x = 0; x < icon.Width(); ++x) iconPixels.push_back(CanvasPixel(icon.ScanLine(y)[x]));
    page::SetIcon(iconPixels.data(), icon.Width(), icon.Height());
  }
}

TFrameExtents TWebWindow::FrameAt(int pixelsPerInch) const {
  const auto at = [&](int value) {
    return static_cast<int>(MulDivRound(value, pixelsPerInch, madePixelsPerInch_));
  };
  return {at(madeFrame_.Left), at(madeFrame_.Right), at(madeFrame_.Top), at(madeFrame_.Bottom)};
}

// The page draws the frame itself: its client area is the outer size less it.
TRect TWebWindow::ClientAt(int pixelsPerInch) const {
  const TFrameExtents frame = FrameAt(pixelsPerInch);
  const auto width = MulDivRound(madeWidth_, pixelsPerInch, madePixelsPerInch_);
  const auto height = MulDivRound(madeHeight_, pixelsPerInch, madePixelsPerInch_);
  return {0, 0, std::max(1, static_cast<int>(width) - frame.Left - frame.Right),
          std::max(1, static_cast<int>(height) - frame.Top - frame.Bottom)};
}

void TWebWindow::TakeSize(const TRect& client) {
  width_ = client.Right;
  height_ = client.Bottom;
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  pixels_.assign(count, background_);
  canvasPixels_.assign(count, CanvasPixel(background_));
}

void TWebWindow::FollowDensity(int pixelsPerInch) {
  // Never below the layout's, as the forms layer has it.
  const int density = TDensity(pixelsPerInch, TDensity::LayoutPixelsPerInch).Screen();
  if (density == pixelsPerInch_) return;
  if (shown_.Empty()) {
    shown_.SetSize(width_, height_);
    for (int y = 0; y < height_; ++y)
      std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, width_, shown_.ScanLine(y));
  }
  pixelsPerInch_ = density;
  TakeSize(ClientAt(density));
  // Nearest neighbour: no colour the window did not show, and back at its
  // own density every pixel as it was.
  TCanvas resampled;
  resampled.SetSurface(ClientSurface());
  resampled.StretchDraw({0, 0, width_, height_}, shown_);
  page::SetDensity(width_, height_, FrameAt(density), density);
  if (onSurfaceChanged_) onSurfaceChanged_(ClientSurface());
  if (onDensityChanged_) onDensityChanged_(density);
  PutOnPage({0, 0, width_, height_});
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
  // Drawn on: the next change of density resamples from what is shown now.
  if (!shown_.Empty()) shown_.SetSize(0, 0);
  PutOnPage(rect);
}

void TWebWindow::PutOnPage(const TRect& rect) {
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
  // A copy: the press may add buttons, and so move the table.
  const std::function<void()> press = presses_[static_cast<std::size_t>(index)];
  if (!press) return;
  // The press does not throw: the forms layer shows its errors itself.
  page::PressStarted();
  press();
  page::PressEnded();
}
