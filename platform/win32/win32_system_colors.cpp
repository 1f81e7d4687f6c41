// System colours from the desktop's scheme, plain ones from their RGB bits.
#include "platform/win32/win32_system_colors.h"

COLORREF ToColorRef(TColor color) {
  // The library's system colour indexes are Windows' own COLOR_ values.
  if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
  const auto rgb = static_cast<std::uint32_t>(color);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::uint32_t ToPixel(TColor color) {
  const COLORREF ref = ToColorRef(color);
  return (std::uint32_t{GetRValue(ref)} << 16) | (std::uint32_t{GetGValue(ref)} << 8) | GetBValue(ref);
}
