// Converting a rectangle of our pixels for the canvas, a row at a time.
#include "platform/web/web_canvas_pixels.h"

void ToCanvasPixels(const TSurface& from, const TRect& rect, const TSurface& to) {
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const std::uint32_t* source = from.Row(y);
    std::uint32_t* target = to.Row(y);
    for (int x = rect.Left; x < rect.Right; ++x) target[x] = CanvasPixel(source[x]);
  }
}
