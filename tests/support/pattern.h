// Pattern pictures for tests: every pixel tells where it came from, so a
// misplaced row, column or picture shows.
#pragma once

#include <cstdint>

#include "platform/graphics/bitmap.h"

namespace testsupport {

// The pixel a pattern picture holds at (x, y): its coordinates, 12 bits each,
// so no two pixels of a picture up to 4096 x 4096 are alike; a salt tells
// pictures of the same size apart. Always 0x00RRGGBB.
inline std::uint32_t PatternValue(int x, int y, std::uint32_t salt = 0) {
  const std::uint32_t at = static_cast<std::uint32_t>(y % 4096) << 12 | static_cast<std::uint32_t>(x % 4096);
  return (at ^ salt) & 0xFFFFFF;
}

inline TBitmap PatternPicture(int width, int height, std::uint32_t salt = 0) {
  TBitmap picture;
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.ScanLine(y)[x] = PatternValue(x, y, salt);
  return picture;
}

}  // namespace testsupport
