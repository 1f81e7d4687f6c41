// Our pixels (0x00RRGGBB words) in the order a page's canvas takes them: the
// bytes red, green, blue, alpha, opaque.
#pragma once

#include <cstdint>

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"

inline constexpr std::uint32_t CanvasPixel(std::uint32_t rgb) {
  // Little-endian words: red is the lowest byte, alpha the highest.
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// Converts rect (inside both) of from into the same place of to.
void ToCanvasPixels(const TSurface& from, const TRect& rect, const TSurface& to);
