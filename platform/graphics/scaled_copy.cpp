// Nearest-neighbour copy. Source columns are worked out once per pass (in a
// stack buffer, so nothing is allocated) and shared by every row; rows showing
// distinct source rows are gathered four at a time, so each column offset is
// loaded once for four rows and four source rows stream in together; a row
// showing the same source row as the one above it is copied from there.
#include "platform/graphics/scaled_copy.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Destination columns handled per pass; their source offsets live on the stack.
constexpr std::int64_t ChunkColumns = 2048;
// Rows gathered together in one pass over the column offsets.
constexpr int BatchRows = 4;

// Steps through the source indices that destination indices first, first + 1,
// ... show: floor((2k + 1) * srcSize / (2 * destSize)), the centre of k,
// without a division per step. With k and destSize below 2^32 and srcSize
// below 2^31 every product stays below 2^64.
class TSourceStepper {
 public:
  TSourceStepper(std::uint64_t first, std::uint64_t srcSize, std::uint64_t destSize)
      : denominator_(2 * destSize),
        quotient_((2 * first + 1) * srcSize / denominator_),
        remainder_((2 * first + 1) * srcSize % denominator_),
        quotientStep_(srcSize / destSize),
        remainderStep_(2 * (srcSize % destSize)) {}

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
  std::uint64_t quotient_;
  std::uint64_t remainder_;
  std::uint64_t quotientStep_;
  std::uint64_t remainderStep_;
};

// Four pixels of one row in one 16-byte write: wider stores keep more
// destination cache lines in flight, and compilers build them in vector registers.
void StoreFour(std::uint32_t* dst, const std::uint32_t* src, std::uint32_t a, std::uint32_t b, std::uint32_t c,
               std::uint32_t d) {
  const std::uint32_t four[4] = {src[a], src[b], src[c], src[d]};
  std::memcpy(dst, four, sizeof four);
}

void GatherTail(std::uint32_t* dst, const std::uint32_t* src, const std::uint32_t* columns, std::int64_t from,
                std::int64_t count) {
  for (std::int64_t k = from; k < count; ++k) dst[k] = src[columns[k]];
}

// The column offsets are read into locals once per four columns: a store
// through a row could otherwise alias them and force a reload.
void GatherOne(std::uint32_t* d, const std::uint32_t* s, const std::uint32_t* columns, std::int64_t count) {
  std::int64_t k = 0;
  for (; k + 4 <= count; k += 4) StoreFour(d + k, s, columns[k], columns[k + 1], columns[k + 2], columns[k + 3]);
  GatherTail(d, s, columns, k, count);
}

void GatherTwo(std::uint32_t* d0, std::uint32_t* d1, const std::uint32_t* s0, const std::uint32_t* s1,
               const std::uint32_t* columns, std::int64_t count) {
  std::int64_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const std::uint32_t a = columns[k], b = columns[k + 1], c = columns[k + 2], d = columns[k + 3];
    StoreFour(d0 + k, s0, a, b, c, d);
    StoreFour(d1 + k, s1, a, b, c, d);
  }
  GatherTail(d0, s0, columns, k, count);
  GatherTail(d1, s1, columns, k, count);
}

// Written out by hand: the pointers kept in locals, not reloaded from an array.
void GatherFour(std::uint32_t* const* dst, const std::uint32_t* const* src, const std::uint32_t* columns,
                std::int64_t count) {
  std::uint32_t* const d0 = dst[0];
  std::uint32_t* const d1 = dst[1];
  std::uint32_t* const d2 = dst[2];
  std::uint32_t* const d3 = dst[3];
  const std::uint32_t* const s0 = src[0];
  const std::uint32_t* const s1 = src[1];
  const std::uint32_t* const s2 = src[2];
  const std::uint32_t* const s3 = src[3];
  std::int64_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const std::uint32_t a = columns[k], b = columns[k + 1], c = columns[k + 2], d = columns[k + 3];
    StoreFour(d0 + k, s0, a, b, c, d);
    StoreFour(d1 + k, s1, a, b, c, d);
    StoreFour(d2 + k, s2, a, b, c, d);
    StoreFour(d3 + k, s3, a, b, c, d);
  }
  GatherTail(d0, s0, columns, k, count);
  GatherTail(d1, s1, columns, k, count);
  GatherTail(d2, s2, columns, k, count);
  GatherTail(d3, s3, columns, k, count);
}

// Destination rows waiting to be gathered, each followed by the rows below it
// that show the same source row and are copied from it afterwards.
class TRowBatch {
 public:
  TRowBatch(const TSurface& surface, const std::uint32_t* columns, std::int64_t left, std::int64_t count)
      : surface_(surface), columns_(columns), left_(left), count_(count) {}

  // Row y shows source row source; a repeat of the previous row's source only
  // needs a copy.
  void Add(int y, const std::uint32_t* source) {
    if (size_ > 0 && source == src_[size_ - 1]) {
      ++repeats_[size_ - 1];
      return;
    }
    if (size_ == BatchRows) Flush();
    dst_[size_] = surface_.Row(y) + left_;
    src_[size_] = source;
    y_[size_] = y;
    repeats_[size_] = 0;
    ++size_;
  }

  void Flush() {
    if (size_ == 4) {
      GatherFour(dst_.data(), src_.data(), columns_, count_);
    } else {
      int i = 0;
      for (; i + 2 <= size_; i += 2) GatherTwo(dst_[i], dst_[i + 1], src_[i], src_[i + 1], columns_, count_);
      if (i < size_) GatherOne(dst_[i], src_[i], columns_, count_);
    }
    const auto bytes = static_cast<std::size_t>(count_) * sizeof(std::uint32_t);
    for (int i = 0; i < size_; ++i)
      for (int r = 1; r <= repeats_[i]; ++r) std::memcpy(surface_.Row(y_[i] + r) + left_, dst_[i], bytes);
    size_ = 0;
  }

 private:
  const TSurface& surface_;
  const std::uint32_t* columns_;
  std::int64_t left_;
  std::int64_t count_;
  int size_ = 0;
  std::array<std::uint32_t*, BatchRows> dst_{};
  std::array<const std::uint32_t*, BatchRows> src_{};
  std::array<int, BatchRows> y_{};
  std::array<int, BatchRows> repeats_{};
};

// The stepper over the source rows of the piece's rows.
TSourceStepper RowStepper(const TArea& dest, const TRect& piece, const TBitmap& picture) {
  return {static_cast<std::uint64_t>(piece.Top - dest.Top), static_cast<std::uint64_t>(picture.Height()),
          static_cast<std::uint64_t>(dest.Bottom - dest.Top)};
}

void CopyChunk(const TSurface& surface, const TArea& dest, const TRect& piece, const TBitmap& picture,
               std::int64_t left, std::int64_t count, const std::uint32_t* columns) {
  TRowBatch batch(surface, columns, left, count);
  TSourceStepper row = RowStepper(dest, piece, picture);
  for (int y = piece.Top; y < piece.Bottom; ++y, row.Next()) batch.Add(y, picture.ScanLine(static_cast<int>(row.Index())));
  batch.Flush();
}

// Same width as the picture: each row is one straight copy.
void CopyRows(const TSurface& surface, const TArea& dest, const TRect& piece, const TBitmap& picture) {
  const std::int64_t firstColumn = piece.Left - dest.Left;
  const auto bytes = static_cast<std::size_t>(piece.Width()) * sizeof(std::uint32_t);
  TSourceStepper row = RowStepper(dest, piece, picture);
  for (int y = piece.Top; y < piece.Bottom; ++y, row.Next())
    std::memcpy(surface.Row(y) + piece.Left, picture.ScanLine(static_cast<int>(row.Index())) + firstColumn, bytes);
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
    TSourceStepper column(static_cast<std::uint64_t>(left - dest.Left), srcWidth, destWidth);
    for (std::int64_t k = 0; k < count; ++k, column.Next()) columns[k] = static_cast<std::uint32_t>(column.Index());
    CopyChunk(surface, dest, piece, picture, left, count, columns.data());
  }
}
