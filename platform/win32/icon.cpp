// A window icon from a picture: a 32-bit colour bitmap and an all-showing mask.
#include "platform/win32/icon.h"

#include <algorithm>
#include <vector>

TIconHandle MakeIcon(const TBitmap& picture) {
  if (picture.Empty()) return {};
  const int width = picture.Width();
  const int height = picture.Height();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  TBitmapHandle color(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color || !bits) return {};
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    // Alpha 0 everywhere would read as "no alpha channel", so set it: the icon is opaque.
    std::transform(picture.ScanLine(y), picture.ScanLine(y) + width, pixels + std::size_t(y) * width,
                   [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
  }
  // An all-zero AND mask: every pixel shows.
  const std::vector<std::uint8_t> maskBits(static_cast<std::size_t>((width + 15) / 16 * 2) * height, 0);
  TBitmapHandle mask(CreateBitmap(width, height, 1, 1, maskBits.data()));
  if (!mask) return {};
  ICONINFO iconInfo{};
  iconInfo.fIcon = TRUE;
  iconInfo.hbmMask = mask.get();
  iconInfo.hbmColor = color.get();
  // The icon holds copies; the bitmaps go at the end of this scope.
  return TIconHandle(CreateIconIndirect(&iconInfo));
}
