// TCanvas: draws pictures onto a surface it does not own, through a clip
// that keeps child controls clear, and reports each changed rectangle.
#pragma once

#include <functional>
#include <vector>

#include "platform/basics/rect.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"

class TCanvas {
 public:
  using TChangeHandler = std::function<void(const TRect&)>;

  // The surface to draw on; the clip is its whole area less the kept-clear rectangles.
  void SetSurface(const TSurface& surface);
  // Rectangles never to paint over (the form's child controls).
  void SetKeptClear(std::vector<TRect> rects);
  // Called after each drawing with the (clipped) rectangle it changed.
  void SetOnChange(TChangeHandler handler);

  // The picture unscaled, top-left corner at (x, y), opaque.
  void Draw(int x, int y, const TBitmap& picture);
  // The whole picture scaled to fill rect exactly, nearest neighbour, opaque.
  void StretchDraw(const TRect& rect, const TBitmap& picture);

 private:
  TSurface surface_;
  std::vector<TRect> keptClear_;
  std::vector<TRect> clip_;  // the visible pieces, recomputed when the above change
  TChangeHandler onChange_;
};
