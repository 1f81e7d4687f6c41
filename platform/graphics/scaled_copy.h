// CopyScaled: the pixel work of Draw and StretchDraw for one visible piece,
// nearest neighbour with centre sampling in exact integer arithmetic.
#pragma once

#include <cstdint>

#include "platform/basics/rect.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"

// A destination rectangle in 64 bits: a picture placed near the edge of the
// int32 range reaches past it.
struct TArea {
  std::int64_t Left = 0;
  std::int64_t Top = 0;
  std::int64_t Right = 0;
  std::int64_t Bottom = 0;
};

// Writes into piece the part that falls there of picture scaled to fill dest.
// Needs: picture not empty, dest not empty, piece not empty and inside both
// dest and the surface. Allocates nothing.
void CopyScaled(const TSurface& surface, const TArea& dest, const TRect& piece, const TBitmap& picture);
