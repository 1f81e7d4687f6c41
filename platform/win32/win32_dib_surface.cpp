// The client area's DIB section: made, filled, and blitted to the window.
#include "platform/win32/win32_dib_surface.h"

#include <algorithm>

#include "platform/basics/exceptions.h"

TDibSurface::TDibSurface(int width, int height) {
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: top row first, as TSurface is
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;  // BI_RGB at 32 bits is 0x00RRGGBB, the canvas's own pixels
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  dc_.reset(CreateCompatibleDC(nullptr));
  if (!bitmap_ || !dc_ || !bits) throw EOutOfMemory();
  oldBitmap_ = SelectObject(dc_.get(), bitmap_.get());
  surface_ = TSurface{static_cast<std::uint32_t*>(bits), width, height, std::ptrdiff_t{width} * 4};
}

TDibSurface::~TDibSurface() {
  // The bitmap cannot be deleted while a DC holds it.
  if (dc_ && oldBitmap_) SelectObject(dc_.get(), oldBitmap_);
}

TRect TDibSurface::Clip(const TRect& rect) const {
  return IntersectRect(rect, TRect{0, 0, surface_.Width, surface_.Height});
}

void TDibSurface::Fill(const TRect& rect, std::uint32_t pixel) {
  const TRect area = Clip(rect);
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::uint32_t* row = surface_.Row(y);
    std::fill(row + area.Left, row + area.Right, pixel);
  }
}

void TDibSurface::Blit(HDC target, const TRect& rect) const {
  const TRect area = Clip(rect);
  if (area.IsEmpty()) return;
  BitBlt(target, area.Left, area.Top, static_cast<int>(area.Width()), static_cast<int>(area.Height()), dc_.get(),
         area.Left, area.Top, SRCCOPY);
  // Done before anyone writes to the bits again, as DIB sections require.
  GdiFlush();
}
