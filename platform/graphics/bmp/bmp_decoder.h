// DecodeBmp: the BMP reader's entry point, from the bytes of a whole file to
// 32-bit pixels, raising the platform's exceptions.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/graphics/bmp/byte_source.h"

struct TBmpPicture {
  int Width = 0;
  int Height = 0;
  std::unique_ptr<std::uint32_t[]> Pixels;  // 0x00RRGGBB, top row first, no padding
};

struct TBmpLimits {
  // Pictures with more pixels are refused as too large to allocate. Run-length
  // files can describe huge pictures in a few bytes, so this keeps a hostile
  // file from taking all memory; 2^30 pixels are 4 GiB.
  std::uint64_t MaxPixels = std::uint64_t{1} << 30;
};

// Decodes a whole BMP file. No bytes give an empty picture. Raises EReadError
// for data cut short, EInvalidGraphic for data that is no usable bitmap or a
// kind not decoded (embedded JPEG or PNG, Huffman, 64 bits), EOutOfMemory for
// a picture too large (a side above 2^24, more than limits.MaxPixels pixels,
// or more than memory allows).
TBmpPicture DecodeBmp(std::span<const std::uint8_t> file, const TBmpLimits& limits = {});

// The same, reading the file front to back from source: uncompressed rows are
// converted as they arrive, so a large file is never held whole in memory.
TBmpPicture DecodeBmpStream(TByteSource& source, const TBmpLimits& limits = {});
