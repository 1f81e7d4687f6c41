// The layout's lengths through the density's one rounding.
#include "platform/forms/layout_scaling.h"

TRect ScaledBounds(int left, int top, int width, int height, const TDensity& density) {
  // Right and bottom are scaled as edges, not as lengths, so controls that share an edge in the
  // layout still meet after rounding.
  return density.Scale(TRect{left, top, left + width, top + height});
}

TFont ScaledFont(const TFont& font, const TDensity& density) {
  TFont scaled = font;
  // A negative height stays negative: -11 at twice the layout's density gives -22.
  scaled.Height = density.Scale(font.Height);
  return scaled;
}

TFrameExtents ScaledFrame(const TFrameExtents& frame, const TDensity& density) {
  return {density.Scale(frame.Left), density.Scale(frame.Right), density.Scale(frame.Top),
          density.Scale(frame.Bottom)};
}
