// The BMP reader's edge: headers, then uncompressed rows or run-length data,
// with the reader's failure kinds mapped onto the platform's exceptions.
#include "platform/graphics/bmp/bmp_decoder.h"

#include <algorithm>
#include <new>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bmp/bmp_failure.h"
#include "platform/graphics/bmp/bmp_header.h"
#include "platform/graphics/bmp/bmp_rle.h"
#include "platform/graphics/bmp/bmp_rows.h"
#include "platform/graphics/bmp/row_feed.h"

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

// Sizes in 64 bits: width and height are at most 2^24 and a pixel at most
// 32 bits, so no product here can overflow.
std::uint64_t RowBytes(const TBmpHeader& header) { return TBmpRowConverter::RowBytes(header.Width, header.BitCount); }
std::uint64_t Stride(const TBmpHeader& header) { return (RowBytes(header) + 3) / 4 * 4; }

// Converts the rows in file order; rowAt(i, bytes) gives row i's bytes.
template <class TRowAt>
void DecodeRows(const TBmpHeader& header, std::uint32_t* pixels, TRowAt&& rowAt) {
  const std::uint64_t height = static_cast<std::uint64_t>(header.Height);
  const std::size_t width = static_cast<std::size_t>(header.Width);
  const TBmpRowConverter converter(header);
  for (std::uint64_t row = 0; row < height; ++row) {
    const std::uint64_t target = header.TopDown ? row : height - 1 - row;
    // The last row may lack its padding.
    const std::uint64_t bytes = row + 1 == height ? RowBytes(header) : Stride(header);
    converter.Convert(rowAt(row, static_cast<std::size_t>(bytes)), pixels + target * width);
  }
}

// Proves, before anything is allocated, that a file of fileSize bytes holds
// every row (the last one may lack its padding), and that the size it states is sane.
void CheckRowsPresent(std::uint64_t fileSize, const TBmpHeader& header) {
  const std::uint64_t needed = Stride(header) * static_cast<std::uint64_t>(header.Height - 1) + RowBytes(header);
  const std::uint64_t present = fileSize > header.PixelOffset ? fileSize - header.PixelOffset : 0;
  if (needed > present) Fail(TBmpFailureKind::CutShort);
  if (header.ImageSize > present) Fail(TBmpFailureKind::Malformed);
}

bool HasRows(const TBmpHeader& header) {
  return header.Coding == TBmpCoding::Rgb || header.Coding == TBmpCoding::BitFields;
}

TBmpPicture Decode(std::span<const std::uint8_t> file, const TBmpLimits& limits) {
  const TBmpHeader header = ReadBmpHeader(file);
  TBmpPicture picture;
  if (HasRows(header)) {
    CheckRowsPresent(file.size(), header);
    picture.Pixels = Allocate(header, limits);
    const std::uint8_t* data = file.data() + header.PixelOffset;
    const std::uint64_t stride = Stride(header);
    DecodeRows(header, picture.Pixels.get(), [&](std::uint64_t row, std::size_t) { return data + row * stride; });
  } else {
    if (header.PixelOffset > file.size()) Fail(TBmpFailureKind::CutShort);
    picture.Pixels = Allocate(header, limits);
    DecodeBmpRle(file.subspan(header.PixelOffset), header, picture.Pixels.get());
  }
  picture.Width = header.Width;
  picture.Height = header.Height;
  return picture;
}

// Bytes read first: enough for every header and colour table, so a small
// file is read in one go and a large one shows what it holds before its rows.
constexpr std::size_t HeadBytes = 64 * 1024;
// Rows longer than this are rare enough to decode from the whole file.
constexpr std::uint64_t MaxStreamedRow = std::uint64_t{1} << 20;

TBmpPicture DecodeStream(TByteSource& source, const TBmpLimits& limits) {
  auto head = std::make_unique_for_overwrite<std::uint8_t[]>(HeadBytes);
  const std::span<const std::uint8_t> start(head.get(), source.Read(head.get(), HeadBytes));
  if (start.size() < HeadBytes) return start.empty() ? TBmpPicture{} : Decode(start, limits);

  const std::uint64_t fileSize = std::max<std::uint64_t>(source.Size(), start.size());
  const TBmpHeader header = ReadBmpHeader(start, fileSize);
  if (!HasRows(header) || Stride(header) > MaxStreamedRow) return Decode(ReadToEnd(source, start).Bytes(), limits);

  CheckRowsPresent(fileSize, header);
  TBmpPicture picture;
  picture.Pixels = Allocate(header, limits);
  TRowFeed feed(source, start, header.PixelOffset, static_cast<std::size_t>(Stride(header)));
  DecodeRows(header, picture.Pixels.get(), [&](std::uint64_t, std::size_t bytes) { return feed.Next(bytes); });
  picture.Width = header.Width;
  picture.Height = header.Height;
  return picture;
}

// Runs a decoding, turning the reader's failures into the platform's exceptions.
template <class TDecoding>
TBmpPicture Translated(TDecoding&& decoding) {
  try {
    return decoding();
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

}  // namespace

TBmpPicture DecodeBmp(std::span<const std::uint8_t> file, const TBmpLimits& limits) {
  if (file.empty()) return {};
  return Translated([&] { return Decode(file, limits); });
}

TBmpPicture DecodeBmpStream(TByteSource& source, const TBmpLimits& limits) {
  return Translated([&] { return DecodeStream(source, limits); });
}
