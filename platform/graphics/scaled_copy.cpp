// Nearest-neighbour copy. Source columns are worked out once per pass (in a
// stack buffer, so nothing is allocated) and shared by every row; rows showing
// distinct source rows are gathered four at a time, so each column offset is
// loaded once for four rows and four source rows stream in together; a row
// showing the same source row as the one above it is copied from there. The
// gathering and copying are the row kernels of the processor (scaled_copy_kernels.h).
#include "platform/graphics/scaled_copy.h"

#include <algorithm>
#include <array>

#include "platform/graphics/scaled_copy_kernels.h"

namespace {

// Destination columns handled per pass; their source offsets live on the stack.
constexpr std::int64_t ChunkColumns = 2048;

// floor(a * b / d) and its remainder for a < d, without the product: b's
// bits one at a time, so every value stays below 4d. (On a denser screen a
// destination reaches 2^35 pixels, and a * b would pass 2^64.)
struct TQuotient {
  std::uint64_t Quotient = 0;
  std::uint64_t Remainder = 0;
};
TQuotient ProductQuotient(std::uint64_t a, std::uint64_t b, std::uint64_t d) {
  TQuotient result;
  for (int bit = 63; bit >= 0; --bit) {
    result.Quotient *= 2;
    result.Remainder *= 2;
    if ((b >> bit) & 1U) result.Remainder += a;
    while (result.Remainder >= d) {
      result.Remainder -= d;
      ++result.Quotient;
    }
  }
  return result;
}

// Steps through the source indices that destination indices first, first + 1,
// ... show: floor((2k + 1) * srcSize / (2 * destSize)), the centre of k,
// without a division per step. Needs first < destSize < 2^40, and srcSize
// below 2^31; every sum then stays below 2^43.
class TSourceStepper {
 public:
  TSourceStepper(std::uint64_t first, std::uint64_t srcSize, std::uint64_t destSize)
      : denominator_(2 * destSize),
        quotientStep_(srcSize / destSize),
        remainderStep_(2 * (srcSize % destSize)) {
    const TQuotient start = ProductQuotient(2 * first + 1, srcSize, denominator_);
    quotient_ = start.Quotient;
    remainder_ = start.Remainder;
  }

  std::uint64_t Index() const { return quotient_; }
  void Next() {
    quotient_ += quotientStep_;
    remainder_ += remainderStep_;
    if (remainder_ >= denominator_) {
      remainder_ -= denominator_;
      ++quotient_;
    }
  }

 private:
  std::uint64_t denominator_;
  std::uint64_t quotientStep_;
  std::uint64_t remainderStep_;
  std::uint64_t quotient_ = 0;
  std::uint64_t remainder_ = 0;
};

// Destination rows waiting to be gathered, each followed by the rows below it
// that show the same source row and are copied from it afterwards.
class TRowBatch {
 public:
  TRowBatch(const TRowKernels& kernels, const TSurface& surface, const std::uint32_t* columns, std::int64_t left,
            std::int64_t count, std::uint32_t sourceWidth)
      : kernels_(kernels),
        surface_(surface),
        columns_(columns),
        left_(left),
        count_(count),
        sourceWidth_(sourceWidth) {}

  // Row y shows source row source; a repeat of the previous row's source only
  // needs a copy.
  void Add(int y, const std::uint32_t* source) {
    const int size = batch_.Rows;
    if (size > 0 && source == batch_.Sources[size - 1]) {
      ++repeats_[size - 1];
      return;
    }
    if (size == TGatherBatch::MaxRows) Flush();
    const int i = batch_.Rows++;
    batch_.Dests[i] = surface_.Row(y) + left_;
    batch_.Sources[i] = source;
    y_[i] = y;
    repeats_[i] = 0;
  }

  void Flush() {
    if (batch_.Rows == 0) return;
    kernels_.Gather(batch_, columns_, count_, sourceWidth_);
    for (int i = 0; i < batch_.Rows; ++i)
      for (int r = 1; r <= repeats_[i]; ++r) kernels_.Copy(surface_.Row(y_[i] + r) + left_, batch_.Dests[i], count_);
    batch_.Rows = 0;
  }

 private:
  const TRowKernels& kernels_;
  const TSurface& surface_;
  const std::uint32_t* columns_;
  std::int64_t left_;
  std::int64_t count_;
  std::uint32_t sourceWidth_;
  TGatherBatch batch_;
  std::array<int, TGatherBatch::MaxRows> y_{};
  std::array<int, TGatherBatch::MaxRows> repeats_{};
};

// The stepper over the source rows of the piece's rows.
TSourceStepper RowStepper(const TArea& dest, const TRect& piece, const TBitmap& picture) {
  return {static_cast<std::uint64_t>(piece.Top - dest.Top), static_cast<std::uint64_t>(picture.Height()),
          static_cast<std::uint64_t>(dest.Bottom - dest.Top)};
}

void CopyChunk(const TRowKernels& kernels, const TSurface& surface, const TArea& dest, const TRect& piece,
               const TBitmap& picture, std::int64_t left, std::int64_t count, const std::uint32_t* columns) {
  TRowBatch batch(kernels, surface, columns, left, count, static_cast<std::uint32_t>(picture.Width()));
  TSourceStepper row = RowStepper(dest, piece, picture);
  for (int y = piece.Top; y < piece.Bottom; ++y, row.Next())
    batch.Add(y, picture.ScanLine(static_cast<int>(row.Index())));
  batch.Flush();
}

// Same width as the picture: each row is one straight copy.
void CopyRows(const TRowKernels& kernels, const TSurface& surface, const TArea& dest, const TRect& piece,
              const TBitmap& picture) {
  const std::int64_t firstColumn = piece.Left - dest.Left;
  TSourceStepper row = RowStepper(dest, piece, picture);
  for (int y = piece.Top; y < piece.Bottom; ++y, row.Next())
    kernels.Copy(surface.Row(y) + piece.Left, picture.ScanLine(static_cast<int>(row.Index())) + firstColumn,
                 piece.Width());
}

}  // namespace

void CopyScaled(const TSurface& surface, const TArea& dest, const TRect& piece, const TBitmap& picture) {
  const auto destWidth = static_cast<std::uint64_t>(dest.Right - dest.Left);
  const auto srcWidth = static_cast<std::uint64_t>(picture.Width());
  const TRowKernels& kernels = ActiveRowKernels();
  if (destWidth == srcWidth) {
    CopyRows(kernels, surface, dest, piece, picture);
    return;
  }
  std::array<std::uint32_t, ChunkColumns> columns;
  for (std::int64_t done = 0; done < piece.Width(); done += ChunkColumns) {
    const std::int64_t count = std::min(ChunkColumns, piece.Width() - done);
    const std::int64_t left = piece.Left + done;
    TSourceStepper column(static_cast<std::uint64_t>(left - dest.Left), srcWidth, destWidth);
    for (std::int64_t k = 0; k < count; ++k, column.Next()) columns[k] = static_cast<std::uint32_t>(column.Index());
    CopyChunk(kernels, surface, dest, piece, picture, left, count, columns.data());
  }
}
