// TBmpHeader: what the file header, the bitmap header, the bit-field masks and
// the colour table of a BMP file say, checked so that the pixel decoders can trust it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

enum TBmpCoding { bcRgb, bcRle8, bcRle4, bcRle24, bcBitFields };

// Pixels this far apart in any direction are refused as too large.
constexpr std::int32_t MaxBmpDimension = 1 << 24;

struct TBmpHeader {
  std::int32_t Width = 0;
  std::int32_t Height = 0;  // always positive; TopDown tells the row order
  bool TopDown = false;
  int BitCount = 0;
  TBmpCoding Coding = bcRgb;
  // For 16 and 32 bits: where red, green and blue lie in a pixel (alpha is ignored).
  std::uint32_t RedMask = 0;
  std::uint32_t GreenMask = 0;
  std::uint32_t BlueMask = 0;
  // The colour table as 0x00RRGGBB. Indices past the file's table stay black,
  // so a bad index shows black instead of reading outside the table.
  std::array<std::uint32_t, 256> Palette{};
  std::size_t PixelOffset = 0;
  // The sizes as written, 0 when absent; the decoder checks them against the file.
  std::uint32_t FileSize = 0;   // bfSize
  std::uint32_t ImageSize = 0;  // biSizeImage
};

// Reads and checks the headers, masks and colour table at the start of a
// non-empty file. Fails with bfCutShort (head ends first), bfMalformed, bfUnsupported
// or bfTooLarge (dimensions above MaxBmpDimension).
TBmpHeader ReadBmpHeader(std::span<const std::uint8_t> head);
