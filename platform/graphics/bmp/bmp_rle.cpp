// Run-length decoding: encoded runs, absolute runs, end of line, delta moves
// and end of bitmap, every step checked against the picture's bounds.
#include "platform/graphics/bmp/bmp_rle.h"

#include <algorithm>
#include <cstddef>

#include "platform/graphics/bmp/bmp_failure.h"

namespace {

constexpr std::uint32_t Black = 0;

// One decoder per coding, so no run asks which coding it is.
template <TBmpCoding Coding>
class TRleDecoder {
 public:
  TRleDecoder(TByteFeed& stream, const TBmpHeader& header, std::uint32_t* pixels)
      : data_(stream), header_(header), pixels_(pixels) {}

  void Run() {
    while (y_ < header_.Height) {
      if (!data_.Has(2)) {
        if (y_ == header_.Height - 1 && x_ == header_.Width) return;  // last row full, mark left out
        Fail(TBmpFailureKind::CutShort);
      }
      const std::uint8_t* command = data_.Take(2);  // a count and a value, or 0 and an escape code
      if (command[0] > 0) {
        EncodedRun(command[0], command[1]);
        continue;
      }
      switch (const std::uint8_t code = command[1]) {
        case 0: SkipTo(0, y_ + 1); break;  // end of line
        case 1: SkipTo(0, header_.Height); return;  // end of bitmap
        case 2: Move(); break;
        default: AbsoluteRun(code); break;
      }
    }
  }

 private:
  // Where the next count pixels go, once they are proven to fit in the row.
  std::uint32_t* Claim(int count) {
    if (count > header_.Width - x_) Fail(TBmpFailureKind::Malformed);
    const std::size_t row = static_cast<std::size_t>(header_.Height - 1 - y_);
    std::uint32_t* at = pixels_ + row * static_cast<std::size_t>(header_.Width) + x_;
    x_ += count;
    return at;
  }

  std::uint32_t Colour(const std::uint8_t* bgr) const {
    return std::uint32_t{bgr[2]} << 16 | std::uint32_t{bgr[1]} << 8 | bgr[0];
  }

  void EncodedRun(int count, std::uint8_t value) {
    const auto& palette = header_.Palette;
    if constexpr (Coding == TBmpCoding::Rle24) {
      const std::uint8_t* rest = data_.Take(2);  // value is the blue byte
      const std::uint8_t bgr[3] = {value, rest[0], rest[1]};
      std::fill_n(Claim(count), count, Colour(bgr));
    } else if constexpr (Coding == TBmpCoding::Rle8) {
      std::fill_n(Claim(count), count, palette[value]);
    } else {
      std::uint32_t* at = Claim(count);
      const std::uint32_t pair[2] = {palette[value >> 4], palette[value & 0xF]};
      for (int i = 0; i < count; ++i) at[i] = pair[i & 1];
    }
  }

  void AbsoluteRun(int count) {
    const auto& palette = header_.Palette;
    std::size_t bytes = static_cast<std::size_t>(count);
    if constexpr (Coding == TBmpCoding::Rle4) bytes = (bytes + 1) / 2;
    if constexpr (Coding == TBmpCoding::Rle24) bytes *= 3;
    const std::uint8_t* source = data_.Take(bytes);
    std::uint32_t* at = Claim(count);
    if constexpr (Coding == TBmpCoding::Rle8) {
      for (int i = 0; i < count; ++i) at[i] = palette[source[i]];
    } else if constexpr (Coding == TBmpCoding::Rle4) {
      for (int i = 0; i < count; ++i) at[i] = palette[(source[i / 2] >> (i & 1 ? 0 : 4)) & 0xF];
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
    if (dx > header_.Width - x_ || dy > header_.Height - y_) Fail(TBmpFailureKind::Malformed);
    SkipTo(x_ + dx, y_ + dy);
  }

  // Moves to (x, y), painting the skipped pixels black: the pixels arrive
  // unfilled, so that nothing is written twice.
  void SkipTo(int x, int y) {
    while (y_ < y) {
      Blacken(header_.Width - x_);
      x_ = 0;
      ++y_;
    }
    if (y_ < header_.Height) Blacken(x - x_);
  }

  void Blacken(int count) {
    std::uint32_t* at = Claim(count);
    std::fill_n(at, count, Black);
  }

  TByteFeed& data_;
  const TBmpHeader& header_;
  std::uint32_t* pixels_;
  int x_ = 0;
  int y_ = 0;  // rows from the bottom
};

}  // namespace

void DecodeBmpRle(TByteFeed& stream, const TBmpHeader& header, std::uint32_t* pixels) {
  switch (header.Coding) {
    case TBmpCoding::Rle8: TRleDecoder<TBmpCoding::Rle8>(stream, header, pixels).Run(); break;
    case TBmpCoding::Rle4: TRleDecoder<TBmpCoding::Rle4>(stream, header, pixels).Run(); break;
    default: TRleDecoder<TBmpCoding::Rle24>(stream, header, pixels).Run(); break;
  }
}
