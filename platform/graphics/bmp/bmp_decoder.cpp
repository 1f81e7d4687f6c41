// The BMP reader's edge: headers, then uncompressed rows or run-length data,
// with the reader's failure kinds mapped onto the platform's exceptions.
#include "platform/graphics/bmp/bmp_decoder.h"

#include <new>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bmp/bmp_failure.h"
#include "platform/graphics/bmp/bmp_header.h"
#include "platform/graphics/bmp/bmp_rle.h"
#include "platform/graphics/bmp/bmp_rows.h"

namespace {

// Not zero-filled: both decoders write every pixel once.
std::unique_ptr<std::uint32_t[]> Allocate(const TBmpHeader& header, const TBmpLimits& limits) {
  const std::uint64_t count = static_cast<std::uint64_t>(header.Width) * static_cast<std::uint64_t>(header.Height);
  if (count > limits.MaxPixels || count > SIZE_MAX / sizeof(std::uint32_t)) Fail(TBmpFailureKind::TooLarge);
  try {
    return std::make_unique_for_overwrite<std::uint32_t[]>(count);
  } catch (const std::bad_alloc&) {
    Fail(TBmpFailureKind::TooLarge);
  }
}

void DecodeRows(std::span<const std::uint8_t> file, const TBmpHeader& header, std::uint32_t* pixels) {
  // Sizes in 64 bits: width and height are at most 2^24 and a pixel at most
  // 32 bits, so no product here can overflow.
  const std::uint64_t rowBytes = TBmpRowConverter::RowBytes(header.Width, header.BitCount);
  const std::uint64_t stride = (rowBytes + 3) / 4 * 4;
  const std::uint64_t height = static_cast<std::uint64_t>(header.Height);
  const std::size_t width = static_cast<std::size_t>(header.Width);
  const TBmpRowConverter converter(header);
  const std::uint8_t* data = file.data() + header.PixelOffset;
  for (std::uint64_t row = 0; row < height; ++row) {
    const std::uint64_t target = header.TopDown ? row : height - 1 - row;
    converter.Convert(data + row * stride, pixels + target * width);
  }
}

// Proves, before anything is allocated, that the file holds every row (the
// last one may lack its padding), and that the size it states is sane.
void CheckRowsPresent(std::span<const std::uint8_t> file, const TBmpHeader& header) {
  const std::uint64_t rowBytes = TBmpRowConverter::RowBytes(header.Width, header.BitCount);
  const std::uint64_t stride = (rowBytes + 3) / 4 * 4;
  const std::uint64_t needed = stride * static_cast<std::uint64_t>(header.Height - 1) + rowBytes;
  const std::uint64_t present = file.size() > header.PixelOffset ? file.size() - header.PixelOffset : 0;
  if (needed > present) Fail(TBmpFailureKind::CutShort);
  if (header.ImageSize > present) Fail(TBmpFailureKind::Malformed);
}

TBmpPicture Decode(std::span<const std::uint8_t> file, const TBmpLimits& limits) {
  const TBmpHeader header = ReadBmpHeader(file);
  TBmpPicture picture;
  if (header.Coding == TBmpCoding::Rgb || header.Coding == TBmpCoding::BitFields) {
    CheckRowsPresent(file, header);
    picture.Pixels = Allocate(header, limits);
    DecodeRows(file, header, picture.Pixels.get());
  } else {
    if (header.PixelOffset > file.size()) Fail(TBmpFailureKind::CutShort);
    picture.Pixels = Allocate(header, limits);
    DecodeBmpRle(file.subspan(header.PixelOffset), header, picture.Pixels.get());
  }
  picture.Width = header.Width;
  picture.Height = header.Height;
  return picture;
}

}  // namespace

TBmpPicture DecodeBmp(std::span<const std::uint8_t> file, const TBmpLimits& limits) {
  if (file.empty()) return {};
  try {
    return Decode(file, limits);
  } catch (const TBmpFailure& failure) {
    switch (failure.Kind) {
      case TBmpFailureKind::CutShort: throw EReadError();
      case TBmpFailureKind::TooLarge: throw EOutOfMemory();
      case TBmpFailureKind::Malformed:
      case TBmpFailureKind::Unsupported: break;
    }
    throw EInvalidGraphic();
  }
}
