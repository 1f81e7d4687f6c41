// TBmpRowConverter: turns one stored row of an uncompressed or bit-field BMP
// into 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/bmp/bit_fields.h"
#include "platform/graphics/bmp/bmp_header.h"

class TBmpRowConverter {
 public:
  explicit TBmpRowConverter(const TBmpHeader& header);

  // Bytes a row needs, without its padding to 4 bytes.
  static std::uint64_t RowBytes(std::int64_t width, int bitCount) {
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 7) / 8;
  }

  // source holds at least RowBytes(width, bit count) bytes; target width pixels.
  void Convert(const std::uint8_t* source, std::uint32_t* target) const;

 private:
  void ConvertIndexed(const std::uint8_t* source, std::uint32_t* target) const;
  void ConvertMasked32(const std::uint8_t* source, std::uint32_t* target) const;

  const TBmpHeader& header_;
  std::vector<std::uint32_t> lookup_;     // 16 bits: every pixel value's colour
  std::vector<TChannelScale> channels_;  // 32 bits with unusual masks: red, green, blue
};
