// TDensity: the clamp on the screen's density and MulDiv's rounding.
#include "platform/basics/density.h"

#include <algorithm>
#include <cstdint>

#include "platform/basics/mul_div.h"

TDensity::TDensity(int screenPixelsPerInch, int layoutPixelsPerInch)
    : layout_(std::clamp(layoutPixelsPerInch, 1, MaxPixelsPerInch)) {
  screen_ = std::clamp(screenPixelsPerInch, layout_, layout_ * (MaxPixelsPerInch / LayoutPixelsPerInch));
}

std::int32_t TDensity::Scale(std::int32_t value) const {
  // Held at the 32-bit range's ends: a layout's own values are far inside.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ScaleEdge(value), INT32_MIN, INT32_MAX));
}

std::int64_t TDensity::ScaleEdge(std::int64_t value) const {
  if (IsIdentity()) return value;
  return MulDivRound(value, screen_, layout_);
}

TRect TDensity::Scale(const TRect& rect) const {
  return {Scale(rect.Left), Scale(rect.Top), Scale(rect.Right), Scale(rect.Bottom)};
}
