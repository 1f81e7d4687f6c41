// TCanvas: draws pictures onto a surface it does not own, through a clip
// that keeps child controls clear, and reports each changed rectangle.
#pragma once

#include <functional>
#include <vector>

#include "platform/basics/rect.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"

struct TArea;

class TCanvas {
 public:
  using TChangeHandler = std::function<void(const TRect&)>;

  // The surface to draw on; the clip is its whole area less the kept-clear rectangles.
  void SetSurface(const TSurface& surface);
  const TSurface& Surface() const { return surface_; }
  // Rectangles never to paint over (the form's child controls), in surface pixels.
  void SetKeptClear(std::vector<TRect> rects);
  // Called after each drawing that wrote pixels, with the bounding box of
  // what it wrote; nothing is reported when nothing was written.
  void SetOnChange(TChangeHandler handler);

  // The picture unscaled, top-left corner at (x, y), opaque. Nothing for an empty picture.
  void Draw(int x, int y, const TBitmap& picture);
  // The whole picture scaled to fill rect exactly, nearest neighbour, opaque.
  // Nothing for an empty picture or an empty or inverted rect.
  void StretchDraw(const TRect& rect, const TBitmap& picture);

 private:
  void UpdateClip();
  void Paint(const TArea& dest, const TBitmap& picture);

  TSurface surface_;
  std::vector<TRect> keptClear_;
  std::vector<TRect> clip_;  // the visible pieces, recomputed when the above change
  TChangeHandler onChange_;
};
