// TDensity: how the stored layout's pixels become the screen's — a layout
// made at one density (pixels per inch) shown on a screen of another.
#pragma once

#include <cstdint>

#include "platform/basics/rect.h"

class TDensity {
 public:
  // The densities danse draws at: never below its layout's, and no more than
  // eight times it, where every product of the drawing stays within 64 bits.
  static constexpr int LayoutPixelsPerInch = 96;
  static constexpr int MaxPixelsPerInch = 8 * LayoutPixelsPerInch;

  constexpr TDensity() = default;
  // A screen of screenPixelsPerInch, a layout of layoutPixelsPerInch; the
  // screen's is brought within [layout, 8 × layout], so that a setting below
  // the layout's (or none) shows it as designed; the layout's within [1, 768].
  TDensity(int screenPixelsPerInch, int layoutPixelsPerInch);

  int Screen() const { return screen_; }
  int Layout() const { return layout_; }
  bool IsIdentity() const { return screen_ == layout_; }

  // A length or coordinate of the layout in screen pixels: multiplied by
  // Screen / Layout and rounded as MulDiv does (held within the 32-bit range).
  std::int32_t Scale(std::int32_t value) const;
  // The same for an edge that may reach past the 32-bit range.
  std::int64_t ScaleEdge(std::int64_t value) const;
  // Each edge scaled, so that rectangles that meet in the layout meet on
  // the screen: a width is the difference of its scaled edges.
  TRect Scale(const TRect& rect) const;

  friend bool operator==(const TDensity&, const TDensity&) = default;

 private:
  int screen_ = LayoutPixelsPerInch;
  int layout_ = LayoutPixelsPerInch;
};
