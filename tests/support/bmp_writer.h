// The tests' and benchmarks' BMP writer: TBmpLayout and BuildBmp lay out every
// header kind with any (also wrong) field value; EncodeBmp24 writes a picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace testsupport {

using TBytes = std::vector<std::uint8_t>;

struct TBmpLayout {
  std::uint32_t HeaderSize = 40;  // 12 core, 16..64 OS/2 2.x, 40, 52, 56, 108, 124
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 24;
  std::uint32_t Compression = 0;
  std::uint32_t ImageSize = 0;
  std::uint32_t ColoursUsed = 0;
  std::vector<std::uint32_t> Masks;    // after a 40-byte header, inside longer ones
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB; 3 bytes each with a core header
  std::uint32_t Gap = 0;               // unused bytes before the pixels
  TBytes Pixels;                       // as stored in the file
  std::optional<std::uint32_t> FileSize;     // default: the true size
  std::optional<std::uint32_t> PixelOffset;  // default: right after the palette and gap
};

TBytes BuildBmp(const TBmpLayout& layout);

// Rows given in file order, each padded to a multiple of 4 bytes.
TBytes PaddedRows(const std::vector<TBytes>& rows);

// count shades of grey from black up, one step apart: index i is 0x00iiiiii.
std::vector<std::uint32_t> GreyPalette(int count);

// A 24-bit 1 x 1 picture whose pixel has the given blue.
TBytes OnePixelBmp(std::uint8_t blue);

// The bytes of an uncompressed bottom-up 24-bit BMP of the picture.
TBytes EncodeBmp24(const TBitmap& picture);

void WriteFile(const std::filesystem::path& path, const TBytes& bytes);

}  // namespace testsupport
