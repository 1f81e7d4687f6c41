// SubtractRects: what is left of a rectangle once some rectangles are cut out
// of it, as a short list of disjoint rectangles (a canvas's visible pieces).
#pragma once

#include <vector>

#include "platform/basics/rect.h"

// Disjoint, non-empty rectangles whose union is area less every hole. Holes
// may overlap each other or reach outside area.
std::vector<TRect> SubtractRects(const TRect& area, const std::vector<TRect>& holes);
