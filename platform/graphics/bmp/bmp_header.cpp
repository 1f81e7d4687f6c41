// Reading and checking the headers of a BMP file: core (12 bytes), OS/2 2.x
// (16 to 64), Windows info (40), its 52- and 56-byte extensions, V4 and V5.
#include "platform/graphics/bmp/bmp_header.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/graphics/bmp/byte_cursor.h"

namespace {

constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t V4HeaderSize = 108;
constexpr std::uint32_t V5HeaderSize = 124;

// The compression numbers as Windows and OS/2 2.x each define them.
enum TCompression : std::uint32_t {
  biRgb = 0,
  biRle8 = 1,
  biRle4 = 2,
  biBitFields = 3,  // OS/2: Huffman 1D
  biJpeg = 4,       // OS/2: RLE24
  biPng = 5,
  biAlphaBitFields = 6,
};

// The fields of every header kind, zero where a shorter header leaves them out.
struct TRawHeader {
  std::uint32_t Size = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  std::uint32_t Planes = 0;
  std::uint32_t BitCount = 0;
  std::uint32_t Compression = biRgb;
  std::uint32_t ImageSize = 0;
  std::uint32_t ColoursUsed = 0;
  bool HasMasks = false;  // red, green, blue masks inside the header
  std::uint32_t Masks[3] = {};
};

// Header sizes 16..64 other than Windows' own are OS/2 2.x, whose
// compression numbers 3 and 4 mean Huffman 1D and RLE24.
bool IsOs2Header(std::uint32_t size) {
  return size != CoreHeaderSize && size <= 64 && size != InfoHeaderSize && size != 52 && size != 56;
}

TRawHeader ReadRawHeader(TByteCursor& file) {
  TRawHeader raw;
  raw.Size = file.U32();
  const bool known = raw.Size == CoreHeaderSize || (raw.Size >= 16 && raw.Size <= 64) ||
                     raw.Size == V4HeaderSize || raw.Size == V5HeaderSize;
  if (!known) Fail(bfMalformed);
  TByteCursor header(file.Take(raw.Size - 4));
  if (raw.Size == CoreHeaderSize) {
    raw.Width = header.U16();
    raw.Height = header.U16();
    raw.Planes = header.U16();
    raw.BitCount = header.U16();
    return raw;
  }
  raw.Width = header.I32();
  raw.Height = header.I32();
  raw.Planes = header.U16();
  raw.BitCount = header.U16();
  // Each later field counts only when the header is long enough to hold all of it.
  if (header.Remaining() >= 4) raw.Compression = header.U32();
  if (header.Remaining() >= 4) raw.ImageSize = header.U32();
  if (header.Remaining() >= 8) header.Skip(8);  // pixels per metre: no bearing on the picture
  if (header.Remaining() >= 4) raw.ColoursUsed = header.U32();
  if (header.Remaining() >= 4) header.Skip(4);  // important colours
  if (!IsOs2Header(raw.Size) && header.Remaining() >= 12) {
    raw.HasMasks = true;
    for (auto& mask : raw.Masks) mask = header.U32();
  }
  return raw;
}

TBmpCoding CodingOf(const TRawHeader& raw) {
  const bool os2 = IsOs2Header(raw.Size);
  switch (raw.Compression) {
    case biRgb: return bcRgb;
    case biRle8: return bcRle8;
    case biRle4: return bcRle4;
    case biBitFields:
      if (os2) Fail(bfUnsupported);  // Huffman 1D
      return bcBitFields;
    case biJpeg:
      if (os2) return bcRle24;
      Fail(bfUnsupported);
    case biPng: Fail(bfUnsupported);
    case biAlphaBitFields:
      if (os2) Fail(bfMalformed);
      return bcBitFields;
    default: Fail(bfMalformed);
  }
}

bool BitCountFits(TBmpCoding coding, std::uint32_t bitCount) {
  switch (coding) {
    case bcRgb:
      return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
             bitCount == 24 || bitCount == 32;
    case bcRle8: return bitCount == 8;
    case bcRle4: return bitCount == 4;
    case bcRle24: return bitCount == 24;
    case bcBitFields: return bitCount == 16 || bitCount == 32;
  }
  return false;
}

bool IsContiguous(std::uint32_t mask) {
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

// Every colour channel must be present, one run of bits, inside the pixel, and
// apart from the others; anything else gives no usable colours.
void CheckMasks(const TBmpHeader& header) {
  const std::uint32_t masks[] = {header.RedMask, header.GreenMask, header.BlueMask};
  const std::uint64_t pixelBits = (std::uint64_t{1} << header.BitCount) - 1;
  std::uint32_t seen = 0;
  for (const std::uint32_t mask : masks) {
    if (mask == 0 || !IsContiguous(mask) || mask > pixelBits || (mask & seen) != 0)
      Fail(bfMalformed);
    seen |= mask;
  }
}

void ReadMasks(TByteCursor& file, const TRawHeader& raw, TBmpHeader& header) {
  if (header.Coding == bcBitFields) {
    std::uint32_t masks[3];
    if (raw.HasMasks) {
      std::copy(std::begin(raw.Masks), std::end(raw.Masks), masks);
    } else {
      for (auto& mask : masks) mask = file.U32();
      if (raw.Compression == biAlphaBitFields) file.Skip(4);  // the alpha mask
    }
    header.RedMask = masks[0];
    header.GreenMask = masks[1];
    header.BlueMask = masks[2];
    CheckMasks(header);
  } else if (header.BitCount == 16) {
    header.RedMask = 0x7C00;
    header.GreenMask = 0x03E0;
    header.BlueMask = 0x001F;
  } else if (header.BitCount == 32) {
    header.RedMask = 0xFF0000;
    header.GreenMask = 0x00FF00;
    header.BlueMask = 0x0000FF;
  }
}

// The colour table lies between the headers and the pixels. When the header
// gives no count, the table is as long as the index range allows and the
// pixel offset leaves room for (OS/2 files often carry short tables).
void ReadPalette(TByteCursor& file, const TRawHeader& raw, TBmpHeader& header) {
  if (header.BitCount > 8 || header.Coding == bcRle24) return;  // a table there is only a hint
  const std::size_t entrySize = raw.Size == CoreHeaderSize ? 3 : 4;
  const std::size_t room = (header.PixelOffset - file.Position()) / entrySize;
  std::size_t entries = raw.ColoursUsed;
  if (entries == 0) {
    entries = std::min<std::size_t>(std::size_t{1} << header.BitCount, room);
  } else if (entries > room) {
    Fail(bfMalformed);  // the table would run into the pixels
  }
  if (entries == 0) Fail(bfMalformed);
  const std::size_t kept = std::min<std::size_t>(entries, header.Palette.size());
  for (std::size_t i = 0; i < kept; ++i) {
    const auto entry = file.Take(entrySize);
    header.Palette[i] = std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
  }
}

}  // namespace

TBmpHeader ReadBmpHeader(std::span<const std::uint8_t> head) {
  TByteCursor file(head);
  const auto fileHeader = file.Take(14);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') Fail(bfMalformed);
  TByteCursor fields(fileHeader.subspan(2));
  TBmpHeader header;
  header.FileSize = fields.U32();
  fields.Skip(4);  // reserved, or an OS/2 hotspot
  const std::uint32_t pixelOffset = fields.U32();

  const TRawHeader raw = ReadRawHeader(file);
  header.Coding = CodingOf(raw);
  if (raw.Planes != 1) Fail(bfMalformed);
  if (raw.BitCount == 64 && header.Coding == bcRgb) Fail(bfUnsupported);
  if (!BitCountFits(header.Coding, raw.BitCount)) Fail(bfMalformed);
  header.BitCount = static_cast<int>(raw.BitCount);
  if (raw.Width <= 0 || raw.Height == 0 || raw.Height == std::numeric_limits<std::int32_t>::min())
    Fail(bfMalformed);
  header.TopDown = raw.Height < 0;
  const std::int64_t height = raw.Height < 0 ? -raw.Height : raw.Height;
  if (raw.Width > MaxBmpDimension || height > MaxBmpDimension) Fail(bfTooLarge);
  header.Width = static_cast<std::int32_t>(raw.Width);
  header.Height = static_cast<std::int32_t>(height);
  // Run-length data is always stored bottom-up.
  if (header.TopDown && header.Coding != bcRgb && header.Coding != bcBitFields)
    Fail(bfMalformed);
  header.ImageSize = raw.ImageSize;

  ReadMasks(file, raw, header);
  if (pixelOffset < file.Position()) Fail(bfMalformed);
  header.PixelOffset = pixelOffset;
  ReadPalette(file, raw, header);
  return header;
}
