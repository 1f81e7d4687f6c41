// Row conversion for every uncompressed depth; the loops run on raw pointers
// because the caller has proven the whole row present.
#include "platform/graphics/bmp/bmp_rows.h"

#include <bit>
#include <cstring>

#include "platform/graphics/bmp/bit_fields.h"

namespace {

// Turns one stored row into 0x00RRGGBB pixels, choosing the path by bit count. The constructor
// prepares what the depth needs: a full colour table for 16 bits, three channel scales for 32 bits
// with unusual masks, nothing otherwise. Convert then only reads that state, so one converter
// serves every row of a picture. The header is held by reference, so it must outlive the converter
// and keep its values.
std::uint32_t LoadLittle32(const std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
  } else {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
  }
}

std::uint32_t Bgr(const std::uint8_t* p) {
  return std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Width must be at least 1, since the last pixel is written unconditionally.
void Convert24(const std::uint8_t* source, std::uint32_t* target, std::int32_t width) {
  // Four-byte loads read one byte into the next pixel, so the last pixel,
  // whose next byte may lie past the row, is read bytewise.
  std::int32_t x = 0;
  // With width 3 the row has bytes 0 to 8: the loads at 0 and 3 end at byte 6, while one at 6
  // would touch byte 9. The mask drops the neighbour's byte.
  for (; x + 1 < width; ++x) target[x] = LoadLittle32(source + 3 * x) & 0xFFFFFF;
  target[x] = Bgr(source + 3 * x);
}

bool IsStandard32(const TBmpHeader& header) {
  return header.RedMask == 0xFF0000 && header.GreenMask == 0xFF00 && header.BlueMask == 0xFF;
}

}  // namespace

TBmpRowConverter::TBmpRowConverter(const TBmpHeader& header) : header_(header) {
  if (header.BitCount == 32 && !IsStandard32(header)) {
    channels_ = {TChannelScale(header.RedMask), TChannelScale(header.GreenMask),
                 TChannelScale(header.BlueMask)};
  }
  if (header.BitCount != 16) return;
  const TChannelScale red(header.RedMask), green(header.GreenMask), blue(header.BlueMask);
  // One entry for each 16-bit value, so Convert can index with any two bytes unchecked.
  lookup_.resize(0x10000);
  for (std::uint32_t v = 0; v < 0x10000; ++v)
    lookup_[v] = std::uint32_t{red(v)} << 16 | std::uint32_t{green(v)} << 8 | blue(v);
}

void TBmpRowConverter::Convert(const std::uint8_t* source, std::uint32_t* target) const {
  const std::int32_t width = header_.Width;
  switch (header_.BitCount) {
    case 16:
      for (std::int32_t x = 0; x < width; ++x)
        target[x] = lookup_[source[2 * x] | source[2 * x + 1] << 8];
      return;
    case 24: Convert24(source, target, width); return;
    case 32:
      // Must be the same test as in the constructor, because channels_ is empty for standard
      // masks.
      if (!IsStandard32(header_)) return ConvertMasked32(source, target);
      for (std::int32_t x = 0; x < width; ++x) target[x] = LoadLittle32(source + 4 * x) & 0xFFFFFF;
      return;
    default: ConvertIndexed(source, target); return;
  }
}

void TBmpRowConverter::ConvertIndexed(const std::uint8_t* source, std::uint32_t* target) const {
  const std::int32_t width = header_.Width;
  const auto& palette = header_.Palette;
  if (header_.BitCount == 8) {
    // A byte cannot exceed 255, so it always lands inside the 256-entry palette.
    for (std::int32_t x = 0; x < width; ++x) target[x] = palette[source[x]];
    return;
  }
  // 1, 2 or 4 bits: pixels packed from the high bits of each byte down.
  const int bits = header_.BitCount;
  const int perByte = 8 / bits;
  const unsigned indexMask = (1u << bits) - 1;
  for (std::int32_t x = 0; x < width; ++x) {
    // At 4 bits, x = 0 gives shift 4 (high half) and x = 1 gives 0; at 1 bit, x = 10 reads byte 1
    // with shift 5.
    const int shift = 8 - bits * (x % perByte + 1);
    target[x] = palette[(source[x / perByte] >> shift) & indexMask];
  }
}

void TBmpRowConverter::ConvertMasked32(const std::uint8_t* source, std::uint32_t* target) const {
  const TChannelScale& red = channels_[0];
  const TChannelScale& green = channels_[1];
  const TChannelScale& blue = channels_[2];
  for (std::int32_t x = 0; x < header_.Width; ++x) {
    const std::uint32_t pixel = LoadLittle32(source + 4 * x);
    target[x] = std::uint32_t{red(pixel)} << 16 | std::uint32_t{green(pixel)} << 8 | blue(pixel);
  }
}
