// Run-length decoding: encoded runs, absolute runs, end of line, delta moves
// and end of bitmap, every step checked against the picture's bounds.
#include "platform/graphics/bmp/bmp_rle.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "platform/graphics/bmp/bmp_failure.h"

namespace {

// Pixels of a run written at a time by the tight loop of short runs.
constexpr int Block = 8;

// Writes whole blocks of colour from at until count pixels are covered: the
// branch on a short run's length, which noisy pictures make unpredictable,
// is gone. The caller leaves room for the last block's spill.
void FillBlocks(std::uint32_t* at, int count, std::uint32_t colour) {
  for (int i = 0; i < Block; ++i) at[i] = colour;
  for (int done = Block; done < count; done += Block)
    for (int i = 0; i < Block; ++i) at[done + i] = colour;
}

// One decoder per coding, so no run asks which coding it is.
template <TBmpCoding Coding>
class TRleDecoder {
 public:
  TRleDecoder(TByteFeed& stream, const TBmpHeader& header, std::uint32_t* pixels)
      : data_(stream), palette_(header.Palette), width_(header.Width), height_(header.Height), pixels_(pixels) {
    StartRow();
  }

  void Run() {
    while (y_ < height_) {
      if constexpr (Coding == bcRle8) ShortRuns();
      if (!data_.Has(2)) {
        if (y_ == height_ - 1 && x_ == width_) return;  // last row full, mark left out
        Fail(bfCutShort);
      }
      const std::uint8_t* command = data_.Take(2);  // a count and a value, or 0 and an escape code
      if (command[0] > 0) {
        EncodedRun(command[0], command[1]);
        continue;
      }
      switch (const std::uint8_t code = command[1]) {
        case 0: SkipTo(0, y_ + 1); break;  // end of line
        case 1: SkipTo(0, height_); return;  // end of bitmap
        case 2: Move(); break;
        default: AbsoluteRun(code); break;
      }
    }
  }

 private:
  // The steps of noisy RLE8 pictures, encoded runs of a few pixels, decoded
  // in a tight loop from the bytes already read while each run fits in the
  // row with room for its last block. The last block may spill past the run
  // onto pixels of this row that later steps write over, or that a skip
  // clears again, or the picture is refused; it never reaches the next row
  // in memory, which is decoded already. Anything else is left to the step
  // by step path.
  void ShortRuns() {
    const std::span<const std::uint8_t> ahead = data_.Ahead();
    const std::uint8_t* step = ahead.data();
    const std::uint8_t* const end = step + ahead.size() / 2 * 2;  // whole steps only
    const int limit = width_ - (Block - 1);  // where a run may end and still have its room
    int x = x_;
    for (; step != end; step += 2) {
      const int count = step[0];  // 0 starts an escape
      if (count == 0 || x + count > limit) break;
      FillBlocks(row_ + x, count, palette_[step[1]]);
      x += count;
    }
    // Each run writes over the one before's overhang, so only the last one's
    // is left, within a block less one pixel of where it ended.
    if (x != x_) spillEnd_ = x + Block - 1;
    data_.Skip(static_cast<std::size_t>(step - ahead.data()));
    x_ = x;
  }

  // Where the next count pixels go, once they are proven to fit in the row.
  std::uint32_t* Claim(int count) {
    if (count > width_ - x_) Fail(bfMalformed);
    std::uint32_t* at = row_ + x_;
    x_ += count;
    return at;
  }

  // Points row_ at row y_, which the file counts from the bottom.
  void StartRow() {
    if (y_ < height_) row_ = pixels_ + static_cast<std::size_t>(height_ - 1 - y_) * static_cast<std::size_t>(width_);
    spillEnd_ = 0;
  }

  std::uint32_t Colour(const std::uint8_t* bgr) const {
    return std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
  }

  void EncodedRun(int count, std::uint8_t value) {
    if constexpr (Coding == bcRle24) {
      const std::uint8_t* rest = data_.Take(2);  // value is the blue byte
      const std::uint8_t bgr[3] = {value, rest[0], rest[1]};
      std::fill_n(Claim(count), count, Colour(bgr));
    } else if constexpr (Coding == bcRle8) {
      std::fill_n(Claim(count), count, palette_[value]);
    } else {
      std::uint32_t* at = Claim(count);
      const std::uint32_t pair[2] = {palette_[value >> 4], palette_[value & 0xF]};
      for (int i = 0; i < count; ++i) at[i] = pair[i & 1];
    }
  }

  void AbsoluteRun(int count) {
    std::size_t bytes = static_cast<std::size_t>(count);
    if constexpr (Coding == bcRle4) bytes = (bytes + 1) / 2;
    if constexpr (Coding == bcRle24) bytes *= 3;
    const std::uint8_t* source = data_.Take(bytes);
    std::uint32_t* at = Claim(count);
    if constexpr (Coding == bcRle8) {
      for (int i = 0; i < count; ++i) at[i] = palette_[source[i]];
    } else if constexpr (Coding == bcRle4) {
      for (int i = 0; i < count; ++i) at[i] = palette_[(source[i / 2] >> (i & 1 ? 0 : 4)) & 0xF];
    } else {
      for (int i = 0; i < count; ++i) at[i] = Colour(source + 3 * i);
    }
    // Runs are padded to a 16-bit boundary; a missing pad at the very end is harmless.
    if (bytes % 2 != 0 && data_.Has(1)) data_.Take(1);
  }

  void Move() {
    const std::uint8_t* move = data_.Take(2);
    const int dx = move[0];
    const int dy = move[1];
    if (dx > width_ - x_ || dy > height_ - y_) Fail(bfMalformed);
    SkipTo(x_ + dx, y_ + dy);
  }

  // Moves to (x, y), inside the picture or just past its last row. The
  // skipped pixels arrive black and are left alone, but for a short run's
  // overhang, which is cleared again.
  void SkipTo(int x, int y) {
    if (spillEnd_ > x_) std::fill(row_ + x_, row_ + (y_ < y ? spillEnd_ : std::min(spillEnd_, x)), 0u);
    if (y_ < y) {
      y_ = y;
      StartRow();
    }
    x_ = x;
  }

  TByteFeed& data_;
  const std::array<std::uint32_t, 256>& palette_;
  const int width_;
  const int height_;
  std::uint32_t* pixels_;
  std::uint32_t* row_ = nullptr;  // the start of row y_ in pixels_
  int spillEnd_ = 0;  // row_[x_, spillEnd_) may hold a short run's overhang; no further than the row's end
  int x_ = 0;
  int y_ = 0;  // rows from the bottom
};

}  // namespace

void DecodeBmpRle(TByteFeed& stream, const TBmpHeader& header, std::uint32_t* pixels) {
  switch (header.Coding) {
    case bcRle8: TRleDecoder<bcRle8>(stream, header, pixels).Run(); break;
    case bcRle4: TRleDecoder<bcRle4>(stream, header, pixels).Run(); break;
    default: TRleDecoder<bcRle24>(stream, header, pixels).Run(); break;
  }
}
