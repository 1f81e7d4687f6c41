// The tests' BMP writer: lays the fields out as the file format does.
#include "tests/bmp_builder.h"

#include <algorithm>

namespace {

// Turns a picture description into the bytes of a BMP file, numbers stored low byte first. The
// info header is laid out first, then palette, gap and pixels are appended, and the 14-byte file
// header goes in front once the sizes are known. Field values are written as given, without
// checks, so a caller can describe a malformed file too.
void Put16(TBytes& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(TBytes& out, std::size_t at, std::uint32_t value) {
  Put16(out, at, value);
  Put16(out, at + 2, value >> 16);
}

void Append32(TBytes& out, std::uint32_t value) {
  out.resize(out.size() + 4);
  Put32(out, out.size() - 4, value);
}

// All header kinds share the Windows layout up to their size; a core header
// has 16-bit dimensions instead.
TBytes InfoHeader(const TBmpSpec& spec) {
  // At least 124 bytes, so the fixed offsets below stay in range for a short header; the resize
  // further down cuts it to its stated size.
  TBytes header(std::max<std::uint32_t>(spec.HeaderSize, 124), 0);
  Put32(header, 0, spec.HeaderSize);
  if (spec.HeaderSize == 12) {
    Put16(header, 4, static_cast<std::uint32_t>(spec.Width));
    Put16(header, 6, static_cast<std::uint32_t>(spec.Height));
    Put16(header, 8, spec.Planes);
    Put16(header, 10, spec.BitCount);
  } else {
    Put32(header, 4, static_cast<std::uint32_t>(spec.Width));
    Put32(header, 8, static_cast<std::uint32_t>(spec.Height));
    Put16(header, 12, spec.Planes);
    Put16(header, 14, spec.BitCount);
    Put32(header, 16, spec.Compression);
    Put32(header, 20, spec.ImageSize);
    Put32(header, 24, 2835);
    Put32(header, 28, 2835);
    Put32(header, 32, spec.ColoursUsed);
    // Larger headers hold the masks inside, from byte 40. With a 52-byte header a fourth mask
    // would land at byte 52 and be cut off again.
    if (spec.HeaderSize > 40)
      for (std::size_t i = 0; i < spec.Masks.size() && i < 4; ++i) Put32(header, 40 + 4 * i, spec.Masks[i]);
  }
  header.resize(spec.HeaderSize);
  // A 40-byte header has no room for masks, so they follow it and are not counted in its size.
  if (spec.HeaderSize == 40)
    for (const std::uint32_t mask : spec.Masks) Append32(header, mask);
  return header;
}

}  // namespace

TBytes BuildBmp(const TBmpSpec& spec) {
  TBytes body = InfoHeader(spec);
  for (const std::uint32_t colour : spec.Palette) {
    body.push_back(static_cast<std::uint8_t>(colour));
    body.push_back(static_cast<std::uint8_t>(colour >> 8));
    body.push_back(static_cast<std::uint8_t>(colour >> 16));
    if (spec.HeaderSize != 12) body.push_back(0);
  }
  body.resize(body.size() + spec.Gap, 0xEE);
  // Taken before the pixels are appended: a 40-byte header and four 4-byte colours give 14 + 56 =
  // 70.
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + body.size());
  body.insert(body.end(), spec.Pixels.begin(), spec.Pixels.end());

  TBytes file(14 + body.size(), 0);
  std::copy(body.begin(), body.end(), file.begin() + 14);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, spec.FileSize.value_or(static_cast<std::uint32_t>(14 + body.size())));
  Put32(file, 10, spec.PixelOffset.value_or(offset));
  return file;
}

TBytes PaddedRows(const std::vector<TBytes>& rows) {
  TBytes out;
  for (const auto& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    // The total is a multiple of four before each row, so rounding the total pads just this row: 6
    // bytes become 8.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}
