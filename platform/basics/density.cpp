// TDensity: the clamp on the screen's density and MulDiv's rounding.
#include "platform/basics/density.h"

#include <algorithm>

#include "platform/basics/mul_div.h"

TDensity::TDensity(int screenPixelsPerInch, int layoutPixelsPerInch)
    : layout_(std::clamp(layoutPixelsPerInch, 1, MaxPixelsPerInch)) {
  screen_ = std::clamp(screenPixelsPerInch, layout_, layout_ * (MaxPixelsPerInch / LayoutPixelsPerInch));
}

std::int32_t TDensity::Scale(std::int32_t value) const {
  if (IsIdentity()) return value;
  return MulDiv(value, screen_, layout_);
}

std::int64_t TDensity::ScaleEdge(std::int64_t value) const {
  if (IsIdentity()) return value;
  return MulDiv64(value, screen_, layout_);
}

TRect TDensity::Scale(const TRect& rect) const {
  return {Scale(rect.Left), Scale(rect.Top), Scale(rect.Right), Scale(rect.Bottom)};
}
