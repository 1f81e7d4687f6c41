// Laying a BMP file out field by field as the format does, and writing it.
#include "tests/support/bmp_writer.h"

#include <algorithm>
#include <fstream>

namespace testsupport {

namespace {

// Little-endian, low byte first: 0x0102 is stored as 02 01. Higher bits are dropped, and out must
// already reach at + 1.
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
TBytes InfoHeader(const TBmpLayout& layout) {
  // At least 124 bytes, so that the fixed offsets below are in range for a short header too; the
  // resize further down cuts it to HeaderSize. With 16, only the size, width, height, planes and
  // bit count survive.
  TBytes header(std::max<std::uint32_t>(layout.HeaderSize, 124), 0);
  Put32(header, 0, layout.HeaderSize);
  if (layout.HeaderSize == 12) {
    Put16(header, 4, static_cast<std::uint32_t>(layout.Width));
    Put16(header, 6, static_cast<std::uint32_t>(layout.Height));
    Put16(header, 8, layout.Planes);
    Put16(header, 10, layout.BitCount);
  } else {
    Put32(header, 4, static_cast<std::uint32_t>(layout.Width));
    Put32(header, 8, static_cast<std::uint32_t>(layout.Height));
    Put16(header, 12, layout.Planes);
    Put16(header, 14, layout.BitCount);
    Put32(header, 16, layout.Compression);
    Put32(header, 20, layout.ImageSize);
    Put32(header, 24, 2835);
    Put32(header, 28, 2835);
    Put32(header, 32, layout.ColoursUsed);
    // Longer headers hold the masks themselves, from byte 40 up to 55. One of 52 bytes has room
    // for three, and a fourth is cut off by the resize.
    if (layout.HeaderSize > 40)
      for (std::size_t i = 0; i < layout.Masks.size() && i < 4; ++i) Put32(header, 40 + 4 * i, layout.Masks[i]);
  }
  header.resize(layout.HeaderSize);
  // A 40-byte header has no mask fields, so the masks follow it, however many the layout lists.
  if (layout.HeaderSize == 40)
    for (const std::uint32_t mask : layout.Masks) Append32(header, mask);
  return header;
}

}  // namespace

TBytes BuildBmp(const TBmpLayout& layout) {
  TBytes body = InfoHeader(layout);
  for (const std::uint32_t colour : layout.Palette) {
    body.push_back(static_cast<std::uint8_t>(colour));
    body.push_back(static_cast<std::uint8_t>(colour >> 8));
    body.push_back(static_cast<std::uint8_t>(colour >> 16));
    if (layout.HeaderSize != 12) body.push_back(0);
  }
  body.resize(body.size() + layout.Gap, 0xEE);
  // Taken before the pixels are added, so it points at their first byte. With a 40-byte header and
  // no masks, palette or gap it is 14 + 40 = 54.
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + body.size());
  body.insert(body.end(), layout.Pixels.begin(), layout.Pixels.end());

  TBytes file(14 + body.size(), 0);
  std::copy(body.begin(), body.end(), file.begin() + 14);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, layout.FileSize.value_or(static_cast<std::uint32_t>(14 + body.size())));
  Put32(file, 10, layout.PixelOffset.value_or(offset));
  return file;
}

TBytes PaddedRows(const std::vector<TBytes>& rows) {
  TBytes out;
  for (const auto& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    // Rounds the total up to a multiple of 4. Earlier rows already end on one, so this pads just
    // the current row: 3 bytes become 4, and 6 become 8.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

std::vector<std::uint32_t> GreyPalette(int count) {
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < count; ++i) palette.push_back(static_cast<std::uint32_t>(i) * 0x010101);
  return palette;
}

TBytes OnePixelBmp(std::uint8_t blue) {
  TBmpLayout layout;
  layout.Pixels = PaddedRows({{blue, 0, 0}});
  return BuildBmp(layout);
}

TBytes EncodeBmp24(const TBitmap& picture) {
  std::vector<TBytes> rows;
  // Bottom row first, as a positive height in a BMP means. The shifts 0, 8 and 16 then take blue,
  // green and red, the order a 24-bit file stores.
  for (int y = picture.Height() - 1; y >= 0; --y) {
    TBytes& row = rows.emplace_back();
    for (int x = 0; x < picture.Width(); ++x)
      for (int shift : {0, 8, 16}) row.push_back(static_cast<std::uint8_t>(picture.ScanLine(y)[x] >> shift));
  }
  TBmpLayout layout;
  layout.Width = picture.Width();
  layout.Height = picture.Height();
  layout.Pixels = PaddedRows(rows);
  return BuildBmp(layout);
}

void WriteFile(const std::filesystem::path& path, const TBytes& bytes) {
  // Binary mode keeps Windows from turning each 0x0A byte into two. The stream closes at the end
  // of the statement, so the file can be read right after the call.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
