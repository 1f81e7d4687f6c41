// Drawn from distances rather than stored, so it needs no image file.
#include "platform/classic/error_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/classic/paint.h"

void PaintErrorIcon(const TSurface& surface, int left, int top, const TRect& clip) {
  constexpr double Centre = (ErrorIconSize - 1) / 2.0;
  constexpr double Radius = 15.0;
  constexpr double Outline = 1.2;
  constexpr double CrossHalfLength = 7.0;
  constexpr double CrossHalfWidth = 1.8;
  const TRect area = IntersectRect(IntersectRect(clip, SurfaceRect(surface)),
                                   {left, top, left + ErrorIconSize, top + ErrorIconSize});
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      const double dx = x - left - Centre;
      const double dy = y - top - Centre;
      const double distance = std::hypot(dx, dy);
      if (distance > Radius) continue;
      // Distance to each diagonal, and how far along it the point lies.
      const double across1 = std::abs(dx - dy) / std::sqrt(2.0);
      const double across2 = std::abs(dx + dy) / std::sqrt(2.0);
      const double along = std::max(std::abs(dx + dy), std::abs(dx - dy)) / std::sqrt(2.0);
      const bool onCross = (across1 <= CrossHalfWidth || across2 <= CrossHalfWidth) && along <= CrossHalfLength + 1;
      std::uint32_t rgb = 0xE02020;  // the disc
      if (distance > Radius - Outline) rgb = 0x801010;
      if (onCross) rgb = 0xFFFFFF;
      surface.Row(y)[x] = rgb;
    }
  }
}
