// The rectangle operations that need more than a line: overlap and union.
#include "platform/basics/rect.h"

#include <algorithm>

TRect TRect::Union(const TRect& other) const {
  if (other.IsEmpty()) return IsEmpty() ? TRect{} : *this;
  if (IsEmpty()) return other;
  return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
          std::max(Bottom, other.Bottom)};
}

TRect IntersectRect(const TRect& a, const TRect& b) {
  const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? TRect{} : r;
}
