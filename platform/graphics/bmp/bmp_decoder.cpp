// The BMP reader's one path: headers, a check of the sizes against the file,
// then uncompressed rows or run-length data as they are read, with the
// reader's failure kinds mapped onto the platform's exceptions.
#include "platform/graphics/bmp/bmp_decoder.h"

#include <algorithm>
#include <new>

#include "platform/basics/exceptions.h"
#include "platform/basics/uninitialized.h"
#include "platform/graphics/bmp/bmp_failure.h"
#include "platform/graphics/bmp/bmp_header.h"
#include "platform/graphics/bmp/bmp_rle.h"
#include "platform/graphics/bmp/bmp_rows.h"
#include "platform/graphics/bmp/byte_feed.h"

namespace {

// Not zero-filled: both decoders write every pixel.
std::unique_ptr<std::uint32_t[]> Allocate(const TBmpHeader& header, const TBmpLimits& limits) {
  const std::uint64_t count = static_cast<std::uint64_t>(header.Width) * static_cast<std::uint64_t>(header.Height);
  if (count > limits.MaxPixels || count > SIZE_MAX / sizeof(std::uint32_t)) Fail(bfTooLarge);
  return MakeUninitialized<std::uint32_t>(count);
}

bool HasRows(const TBmpHeader& header) {
  return header.Coding == bcRgb || header.Coding == bcBitFields;
}

// Sizes in 64 bits: width and height are at most 2^24 and a pixel at most
// 32 bits, so no product here can overflow.
std::uint64_t RowBytes(const TBmpHeader& header) { return TBmpRowConverter::RowBytes(header.Width, header.BitCount); }
std::uint64_t Stride(const TBmpHeader& header) { return (RowBytes(header) + 3) / 4 * 4; }

// The rule of DecodeBmp's header comment, proven before anything is
// allocated, so that a small file cannot make the reader take much memory.
void CheckSizes(std::uint64_t fileSize, const TBmpHeader& header) {
  std::uint64_t held = fileSize;  // the bytes counted as there
  if (HasRows(header)) {
    const std::uint64_t rowsEnd = header.PixelOffset + Stride(header) * static_cast<std::uint64_t>(header.Height);
    const std::uint64_t lastPadding = Stride(header) - RowBytes(header);
    if (fileSize + lastPadding >= rowsEnd) held = std::max(fileSize, rowsEnd);
    if (rowsEnd > held) Fail(bfCutShort);
    if (header.PixelOffset + std::uint64_t{header.ImageSize} > held) Fail(bfCutShort);
  } else if (header.PixelOffset > held) {
    Fail(bfCutShort);
  }
  if (header.FileSize > held) Fail(bfCutShort);
}

// Converts the rows in file order as they are read.
void DecodeRows(TByteFeed& feed, const TBmpHeader& header, std::uint32_t* pixels) {
  const std::uint64_t height = static_cast<std::uint64_t>(header.Height);
  const std::size_t width = static_cast<std::size_t>(header.Width);
  const TBmpRowConverter converter(header);
  for (std::uint64_t row = 0; row < height; ++row) {
    const std::uint64_t target = header.TopDown ? row : height - 1 - row;
    // The last row may lack its padding.
    const std::uint64_t bytes = row + 1 == height ? RowBytes(header) : Stride(header);
    converter.Convert(feed.Take(static_cast<std::size_t>(bytes)), pixels + target * width);
  }
}

TBmpPicture Decode(TByteSource& source, const TBmpLimits& limits) {
  TByteFeed feed(source);
  const std::span<const std::uint8_t> head = feed.Peek(TByteFeed::MinBuffer);
  if (head.empty()) return {};
  const TBmpHeader header = ReadBmpHeader(head);
  CheckSizes(feed.KnownSize(), header);
  TBmpPicture picture;
  picture.Pixels = Allocate(header, limits);
  feed.SkipTo(header.PixelOffset);
  if (HasRows(header)) {
    DecodeRows(feed, header, picture.Pixels.get());
  } else {
    DecodeBmpRle(feed, header, picture.Pixels.get());
  }
  picture.Width = header.Width;
  picture.Height = header.Height;
  return picture;
}

}  // namespace

TBmpPicture DecodeBmp(TByteSource& source, const TBmpLimits& limits) {
  try {
    return Decode(source, limits);
  } catch (const TBmpFailure& failure) {
    switch (failure.Kind) {
      case bfCutShort: throw EReadError();
      case bfTooLarge: throw EOutOfMemory();
      case bfMalformed:
      case bfUnsupported: break;
    }
    throw EInvalidGraphic();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}
