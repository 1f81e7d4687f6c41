// TTestSurface: a surface in a guarded buffer with a wide pitch, for drawing
// tests that must see every pixel written, and none written outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"

namespace testsupport {

// Never a picture pixel (those are 0x00RRGGBB): what the surface holds before drawing.
constexpr std::uint32_t Background = 0xAB000000;
// Never a picture pixel either: the ring around the surface and the pitch padding.
constexpr std::uint32_t Guard = 0xDEADBEEF;

// A surface of width x height inside a buffer with one guard row above and
// below, one guard column on the left and PitchExtra more on the right.
class TTestSurface {
 public:
  static constexpr int PitchExtra = 3;

  TTestSurface(int width, int height)
      : width_(width), height_(height), stride_(width + 1 + PitchExtra),
        buffer_(static_cast<std::size_t>(stride_) * (height + 2), Guard) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) At(x, y) = Background;
  }

  TSurface Surface() {
    return {&buffer_[static_cast<std::size_t>(stride_) + 1], width_, height_,
            static_cast<std::ptrdiff_t>(stride_ * sizeof(std::uint32_t))};
  }
  std::uint32_t& At(int x, int y) { return buffer_[Index(x, y)]; }
  std::uint32_t At(int x, int y) const { return buffer_[Index(x, y)]; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect Bounds() const { return {0, 0, width_, height_}; }

  // True when nothing outside the surface's own pixels was touched.
  bool GuardsIntact() const {
    for (int y = -1; y <= height_; ++y)
      for (int x = -1; x < stride_ - 1; ++x)
        if (!Bounds().Contains(x, y) && buffer_[Index(x, y)] != Guard) return false;
    return true;
  }

  // Same size and every pixel the same, guards included.
  friend bool operator==(const TTestSurface&, const TTestSurface&) = default;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y + 1) * stride_ + x + 1; }

  int width_;
  int height_;
  int stride_;  // in pixels
  std::vector<std::uint32_t> buffer_;
};

}  // namespace testsupport
