// TRect: a rectangle in pixels of a window's client area (x right, y down).
#pragma once

#include <cstdint>

struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  // 64-bit so that extreme coordinates never overflow.
  constexpr std::int64_t Width() const { return std::int64_t{Right} - Left; }
  constexpr std::int64_t Height() const { return std::int64_t{Bottom} - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

  // Whether pixel (x, y) lies inside: Left and Top belong to the rectangle,
  // Right and Bottom do not.
  constexpr bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= Left && x < Right && y >= Top && y < Bottom;
  }
  // Whether every pixel of inner lies inside; an empty inner holds no pixel,
  // so it lies inside any rectangle.
  constexpr bool Contains(const TRect& inner) const {
    return inner.IsEmpty() ||
           (inner.Left >= Left && inner.Right <= Right && inner.Top >= Top && inner.Bottom <= Bottom);
  }
  // The smallest rectangle holding both; an empty one adds nothing, and two
  // empty ones give the empty (all zero) rectangle.
  TRect Union(const TRect& other) const;

  friend bool operator==(const TRect&, const TRect&) = default;
};

// The overlap of two rectangles; empty (all zero) when they do not meet.
TRect IntersectRect(const TRect& a, const TRect& b);
