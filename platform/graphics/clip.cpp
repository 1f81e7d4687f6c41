// Cutting rectangles out of a rectangle, band by band.
#include "platform/graphics/clip.h"

#include <utility>

namespace {

void AddIfNotEmpty(std::vector<TRect>& pieces, const TRect& r) {
  if (!r.IsEmpty()) pieces.push_back(r);
}

// Piece less hole: the bands above and below the overlap, then its left and right.
void AddPieceLessHole(std::vector<TRect>& pieces, const TRect& piece, const TRect& hole) {
  const TRect overlap = IntersectRect(piece, hole);
  if (overlap.IsEmpty()) {
    pieces.push_back(piece);
    return;
  }
  AddIfNotEmpty(pieces, {piece.Left, piece.Top, piece.Right, overlap.Top});
  AddIfNotEmpty(pieces, {piece.Left, overlap.Bottom, piece.Right, piece.Bottom});
  AddIfNotEmpty(pieces, {piece.Left, overlap.Top, overlap.Left, overlap.Bottom});
  AddIfNotEmpty(pieces, {overlap.Right, overlap.Top, piece.Right, overlap.Bottom});
}

}  // namespace

std::vector<TRect> SubtractRects(const TRect& area, const std::vector<TRect>& holes) {
  std::vector<TRect> pieces;
  AddIfNotEmpty(pieces, area);
  for (const TRect& hole : holes) {
    std::vector<TRect> next;
    for (const TRect& piece : pieces) AddPieceLessHole(next, piece, hole);
    pieces = std::move(next);
  }
  return pieces;
}
