// Rectangles and frames on a surface, clipped.
#include "platform/classic/paint.h"

#include <algorithm>

// Writes solid colours straight into the surface's rows, first cutting the area down to both the
// caller's clip and the surface, so that no pixel outside either is touched. Solid frames are four
// overlapping fills, while dotted ones test each pixel of the border.
TRect SurfaceRect(const TSurface& surface) { return {0, 0, surface.Width, surface.Height}; }

void FillRect(const TSurface& surface, const TRect& rect, std::uint32_t rgb, const TRect& clip) {
  const TRect area = IntersectRect(IntersectRect(rect, clip), SurfaceRect(surface));
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::uint32_t* row = surface.Row(y);
    for (int x = area.Left; x < area.Right; ++x) row[x] = rgb;
  }
}

void FrameRect(const TSurface& surface, const TRect& rect, int width, std::uint32_t topLeft,
               std::uint32_t bottomRight, const TRect& clip) {
  if (rect.IsEmpty()) return;
  // The order settles the shared corners: the later bottom and right fills take the bottom-left
  // and top-right ones.
  FillRect(surface, {rect.Left, rect.Top, rect.Right, rect.Top + width}, topLeft, clip);
  FillRect(surface, {rect.Left, rect.Top, rect.Left + width, rect.Bottom}, topLeft, clip);
  FillRect(surface, {rect.Left, rect.Bottom - width, rect.Right, rect.Bottom}, bottomRight, clip);
  FillRect(surface, {rect.Right - width, rect.Top, rect.Right, rect.Bottom}, bottomRight, clip);
}

void DottedFrame(const TSurface& surface, const TRect& rect, int width, std::uint32_t rgb, const TRect& clip) {
  if (rect.IsEmpty() || width < 1) return;
  const TRect area = IntersectRect(IntersectRect(clip, SurfaceRect(surface)), rect);
  // A dot where the squares of a checkerboard of width-sized squares are dark.
  auto dot = [&](int x, int y) {
    // The pattern is fixed to the surface, not to rect: with width 2, row 0 has x 0 and 1 painted,
    // 2 and 3 left alone.
    if ((x / width + y / width) % 2 == 0 && area.Contains(x, y)) surface.Row(y)[x] = rgb;
  };
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    if (y < rect.Top + width || y >= rect.Bottom - width) {
      for (int x = rect.Left; x < rect.Right; ++x) dot(x, y);
      continue;
    }
    for (int x = rect.Left; x < rect.Left + width; ++x) dot(x, y);
    // Starts past the left side, so a rect narrower than two widths visits no column twice.
    for (int x = std::max(rect.Right - width, rect.Left + width); x < rect.Right; ++x) dot(x, y);
  }
}
