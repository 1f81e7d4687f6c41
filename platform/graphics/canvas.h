// TCanvas: draws pictures onto a surface it does not own, through a clip
// that keeps child controls clear, and hands each changed rectangle to its
// presenter, the one way what it draws reaches the screen. Its coordinates
// are the layout's; on a denser screen each drawing lands on the surface's
// pixels at the screen's resolution.
#pragma once

#include <functional>
#include <vector>

#include "platform/basics/density.h"
#include "platform/basics/rect.h"
#include "platform/graphics/area.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"

class TCanvas {
 public:
  using TPresenter = std::function<void(const TRect&)>;

  // The surface to draw on; the clip is its whole area less the kept-clear rectangles.
  void SetSurface(const TSurface& surface);
  const TSurface& Surface() const { return surface_; }
  // How the canvas's coordinates become the surface's pixels; identity unless set.
  void SetDensity(const TDensity& density) { density_ = density; }
  const TDensity& Density() const { return density_; }
  // Rectangles never to paint over (the form's child controls), in surface pixels.
  void SetKeptClear(std::vector<TRect> rects);
  // How drawing reaches the screen: called after each drawing that wrote
  // pixels, with the bounding box of what it wrote in surface pixels (the
  // form's presents it at once); not called when nothing was written.
  void SetPresenter(TPresenter presenter);

  // The picture unscaled, top-left corner at (x, y), opaque. Nothing for an
  // empty picture. On a denser surface each of its pixels is a block of the
  // surface's (2 x 2 at twice the density).
  void Draw(int x, int y, const TBitmap& picture);
  // The whole picture scaled to fill rect exactly, nearest neighbour, opaque.
  // Nothing for an empty picture or an empty or inverted rect. On a denser
  // surface it fills rect's scaled edges, sampled at the surface's pixels.
  void StretchDraw(const TRect& rect, const TBitmap& picture);

 private:
  void UpdateClip();
  void Paint(const TArea& dest, const TBitmap& picture);

  // dest in the canvas's coordinates, painted at the surface's pixels.
  void PaintScaled(const TArea& dest, const TBitmap& picture);

  TSurface surface_;
  TDensity density_;
  std::vector<TRect> keptClear_;
  std::vector<TRect> clip_;  // the visible pieces, recomputed when the above change
  TPresenter presenter_;
};
