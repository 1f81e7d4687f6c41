// Rectangles and frames on a surface, clipped.
#include "platform/classic/paint.h"

TRect SurfaceRect(const TSurface& surface) { return {0, 0, surface.Width, surface.Height}; }

void FillRect(const TSurface& surface, const TRect& rect, std::uint32_t rgb, const TRect& clip) {
  const TRect area = IntersectRect(IntersectRect(rect, clip), SurfaceRect(surface));
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::uint32_t* row = surface.Row(y);
    for (int x = area.Left; x < area.Right; ++x) row[x] = rgb;
  }
}

void FrameRect(const TSurface& surface, const TRect& rect, std::uint32_t topLeft, std::uint32_t bottomRight,
               const TRect& clip) {
  if (rect.IsEmpty()) return;
  FillRect(surface, {rect.Left, rect.Top, rect.Right, rect.Top + 1}, topLeft, clip);
  FillRect(surface, {rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, topLeft, clip);
  FillRect(surface, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, bottomRight, clip);
  FillRect(surface, {rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, bottomRight, clip);
}

void DottedFrame(const TSurface& surface, const TRect& rect, std::uint32_t rgb, const TRect& clip) {
  if (rect.IsEmpty()) return;
  const TRect area = IntersectRect(clip, SurfaceRect(surface));
  auto dot = [&](int x, int y) {
    if ((x + y) % 2 == 0 && area.Contains(x, y)) surface.Row(y)[x] = rgb;
  };
  for (int x = rect.Left; x < rect.Right; ++x) {
    dot(x, rect.Top);
    dot(x, rect.Bottom - 1);
  }
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    dot(rect.Left, y);
    dot(rect.Right - 1, y);
  }
}
