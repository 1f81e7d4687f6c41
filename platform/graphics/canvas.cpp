// TCanvas: clipping each drawing to the visible pieces and reporting what changed.
#include "platform/graphics/canvas.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/graphics/clip.h"
#include "platform/graphics/scaled_copy.h"

namespace {

// The part of a visible piece that dest covers; empty when they do not meet.
// Worked out in 64 bits, as dest may reach past the int32 range.
TRect Overlap(const TRect& piece, const TArea& dest) {
  const std::int64_t left = std::max<std::int64_t>(piece.Left, dest.Left);
  const std::int64_t top = std::max<std::int64_t>(piece.Top, dest.Top);
  const std::int64_t right = std::min<std::int64_t>(piece.Right, dest.Right);
  const std::int64_t bottom = std::min<std::int64_t>(piece.Bottom, dest.Bottom);
  if (right <= left || bottom <= top) return {};
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
          static_cast<std::int32_t>(bottom)};
}

}  // namespace

void TCanvas::SetSurface(const TSurface& surface) {
  surface_ = surface;
  UpdateClip();
}

void TCanvas::SetKeptClear(std::vector<TRect> rects) {
  keptClear_ = std::move(rects);
  UpdateClip();
}

void TCanvas::SetPresenter(TPresenter presenter) { presenter_ = std::move(presenter); }

void TCanvas::UpdateClip() {
  const bool usable = surface_.Pixels != nullptr && surface_.Width > 0 && surface_.Height > 0;
  clip_ = usable ? SubtractRects({0, 0, surface_.Width, surface_.Height}, keptClear_) : std::vector<TRect>{};
}

void TCanvas::Draw(int x, int y, const TBitmap& picture) {
  if (picture.Empty()) return;
  PaintScaled({x, y, std::int64_t{x} + picture.Width(), std::int64_t{y} + picture.Height()}, picture);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& picture) {
  if (picture.Empty() || rect.IsEmpty()) return;
  PaintScaled({rect.Left, rect.Top, rect.Right, rect.Bottom}, picture);
}

void TCanvas::PaintScaled(const TArea& dest, const TBitmap& picture) {
  // Scaled edges: pictures that meet in the layout meet on the surface, and
  // the picture is sampled afresh at each of the surface's pixels, so it
  // keeps its own detail and its own colours.
  Paint({density_.ScaleEdge(dest.Left), density_.ScaleEdge(dest.Top), density_.ScaleEdge(dest.Right),
         density_.ScaleEdge(dest.Bottom)},
        picture);
}

void TCanvas::Paint(const TArea& dest, const TBitmap& picture) {
  TRect changed;
  for (const TRect& piece : clip_) {
    const TRect part = Overlap(piece, dest);
    if (part.IsEmpty()) continue;
    CopyScaled(surface_, dest, part, picture);
    changed = changed.Union(part);
  }
  if (!changed.IsEmpty() && presenter_) presenter_(changed);
}
