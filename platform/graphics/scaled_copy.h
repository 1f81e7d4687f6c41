// CopyScaled: the pixel work of Draw and StretchDraw for one visible piece,
// nearest neighbour with centre sampling in exact integer arithmetic.
#pragma once

#include "platform/basics/rect.h"
#include "platform/graphics/area.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"

// Writes into piece the part that falls there of picture scaled to fill dest.
// Needs: picture not empty, dest not empty, piece not empty and inside both
// dest and the surface. Allocates nothing.
void CopyScaled(const TSurface& surface, const TArea& dest, const TRect& piece, const TBitmap& picture);
