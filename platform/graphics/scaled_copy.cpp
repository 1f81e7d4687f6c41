// Nearest-neighbour copy: per-column source offsets are computed once per piece
// (in stack chunks, so nothing is allocated) and reused by every row.
#include "platform/graphics/scaled_copy.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Destination columns handled per pass; their source offsets live on the stack.
constexpr std::int64_t ChunkColumns = 2048;

// The source index that destination index k of destSize shows: the centre of
// k, floor((2k + 1) * srcSize / (2 * destSize)). With k and destSize below
// 2^32 and srcSize below 2^31 the product stays below 2^64.
std::uint64_t SourceIndex(std::uint64_t k, std::uint64_t srcSize, std::uint64_t destSize) {
  return (2 * k + 1) * srcSize / (2 * destSize);
}

// Fills columns[0, count) with the source columns of destination columns
// first, first + 1, ...: the same formula, stepped without dividing.
void FillColumns(std::uint32_t* columns, std::int64_t count, std::uint64_t first, std::uint64_t srcWidth,
                 std::uint64_t destWidth) {
  const std::uint64_t denominator = 2 * destWidth;
  const std::uint64_t numerator = (2 * first + 1) * srcWidth;
  std::uint64_t quotient = numerator / denominator;
  std::uint64_t remainder = numerator % denominator;
  const std::uint64_t quotientStep = srcWidth / destWidth;
  const std::uint64_t remainderStep = 2 * (srcWidth % destWidth);
  for (std::int64_t k = 0; k < count; ++k) {
    columns[k] = static_cast<std::uint32_t>(quotient);
    quotient += quotientStep;
    remainder += remainderStep;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++quotient;
    }
  }
}

void Gather(std::uint32_t* dst, const std::uint32_t* src, const std::uint32_t* columns, std::int64_t count) {
  for (std::int64_t k = 0; k < count; ++k) dst[k] = src[columns[k]];
}

// The same column mapping for every row; a row that shows the same source row
// as the one above it is copied from there.
void CopyChunk(const TSurface& surface, const TArea& dest, const TRect& piece, const TBitmap& picture,
               std::int64_t left, std::int64_t count, const std::uint32_t* columns) {
  const auto destHeight = static_cast<std::uint64_t>(dest.Bottom - dest.Top);
  const auto bytes = static_cast<std::size_t>(count) * sizeof(std::uint32_t);
  std::uint64_t previousSource = ~std::uint64_t{0};
  const std::uint32_t* previousRow = nullptr;
  for (int y = piece.Top; y < piece.Bottom; ++y) {
    const std::uint64_t source =
        SourceIndex(static_cast<std::uint64_t>(y - dest.Top), static_cast<std::uint64_t>(picture.Height()), destHeight);
    std::uint32_t* row = surface.Row(y) + left;
    if (source == previousSource) {
      std::memcpy(row, previousRow, bytes);
    } else {
      Gather(row, picture.ScanLine(static_cast<int>(source)), columns, count);
    }
    previousSource = source;
    previousRow = row;
  }
}

// Same width as the picture: each row is one straight copy.
void CopyRows(const TSurface& surface, const TArea& dest, const TRect& piece, const TBitmap& picture) {
  const auto destHeight = static_cast<std::uint64_t>(dest.Bottom - dest.Top);
  const std::int64_t firstColumn = piece.Left - dest.Left;
  const auto bytes = static_cast<std::size_t>(piece.Width()) * sizeof(std::uint32_t);
  for (int y = piece.Top; y < piece.Bottom; ++y) {
    const std::uint64_t source =
        SourceIndex(static_cast<std::uint64_t>(y - dest.Top), static_cast<std::uint64_t>(picture.Height()), destHeight);
    std::memcpy(surface.Row(y) + piece.Left, picture.ScanLine(static_cast<int>(source)) + firstColumn, bytes);
  }
}

}  // namespace

void CopyScaled(const TSurface& surface, const TArea& dest, const TRect& piece, const TBitmap& picture) {
  const auto destWidth = static_cast<std::uint64_t>(dest.Right - dest.Left);
  const auto srcWidth = static_cast<std::uint64_t>(picture.Width());
  if (destWidth == srcWidth) {
    CopyRows(surface, dest, piece, picture);
    return;
  }
  std::array<std::uint32_t, ChunkColumns> columns;
  for (std::int64_t done = 0; done < piece.Width(); done += ChunkColumns) {
    const std::int64_t count = std::min(ChunkColumns, piece.Width() - done);
    const std::int64_t left = piece.Left + done;
    FillColumns(columns.data(), count, static_cast<std::uint64_t>(left - dest.Left), srcWidth, destWidth);
    CopyChunk(surface, dest, piece, picture, left, count, columns.data());
  }
}
