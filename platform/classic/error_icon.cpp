// Drawn from distances rather than stored, so it needs no image file.
#include "platform/classic/error_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/classic/paint.h"

void PaintErrorIcon(const TSurface& surface, int left, int top, const TRect& clip, int size) {
  // The measures of the 32-pixel drawing, in proportion.
  const double unit = size / static_cast<double>(ErrorIconSize);
  const double centre = (size - 1) / 2.0;
  const double radius = 15.0 * unit;
  const double outline = 1.2 * unit;
  const double crossHalfLength = 7.0 * unit;
  const double crossHalfWidth = 1.8 * unit;
  const TRect area = IntersectRect(IntersectRect(clip, SurfaceRect(surface)), {left, top, left + size, top + size});
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      const double dx = x - left - centre;
      const double dy = y - top - centre;
      const double distance = std::hypot(dx, dy);
      if (distance > radius) continue;
      // Distance to each diagonal, and how far along it the point lies.
      const double across1 = std::abs(dx - dy) / std::sqrt(2.0);
      const double across2 = std::abs(dx + dy) / std::sqrt(2.0);
      const double along = std::max(std::abs(dx + dy), std::abs(dx - dy)) / std::sqrt(2.0);
      const bool onCross =
          (across1 <= crossHalfWidth || across2 <= crossHalfWidth) && along <= crossHalfLength + unit;
      std::uint32_t rgb = 0xE02020;  // the disc
      if (distance > radius - outline) rgb = 0x801010;
      if (onCross) rgb = 0xFFFFFF;
      surface.Row(y)[x] = rgb;
    }
  }
}
