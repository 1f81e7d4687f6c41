// DecodeBmp: the BMP reader's entry point, from a whole file's bytes, read
// front to back from a byte source, to 32-bit pixels, raising the platform's
// exceptions.
#pragma once

#include <cstdint>
#include <span>

#include "platform/files/byte_source.h"
#include "platform/graphics/pixel_memory.h"

struct TBmpPicture {
  int Width = 0;
  int Height = 0;
  TPixelBuffer Pixels;  // 0x00RRGGBB, top row first, no padding
};

struct TBmpLimits {
  // Pictures with more pixels are refused as too large to allocate. Run-length
  // files can describe huge pictures in a few bytes, so this keeps a hostile
  // file from taking all memory; by default the system's own budget.
  std::uint64_t MaxPixels = MaxPicturePixels;
};

// Decodes a whole BMP file, reading it once through a buffer of at most a
// row or a megabyte, whichever is larger: rows and runs are decoded as they
// arrive. No bytes give an empty picture.
//
// Raises EReadError for data cut short, EInvalidGraphic for data that is no
// usable bitmap or a kind not decoded (embedded JPEG or PNG, Huffman, 64
// bits), EOutOfMemory for a picture too large (a side above 2^24, more than
// limits.MaxPixels pixels) or for any allocation that fails.
//
// The bytes a file must hold: the last row of an uncompressed file may lack
// its padding to 4 bytes, and counts as whole. Beyond that allowance every
// size the file gives must fit in it, or the file was cut short (EReadError):
// the rows its header lays out, the pixel offset, and the sizes it states
// (bfSize; biSizeImage where it counts uncompressed rows, not the coded size
// of runs, which mark their own end). Stated sizes smaller than the file are
// no claim: writers leave them 0 and OS/2 files often state less.
TBmpPicture DecodeBmp(TByteSource& source, const TBmpLimits& limits = {});

// The same over bytes in memory.
inline TBmpPicture DecodeBmp(std::span<const std::uint8_t> file, const TBmpLimits& limits = {}) {
  TSpanSource source(file);
  return DecodeBmp(source, limits);
}
