// The BMP reader on small hand-made files: every header kind, bit depth,
// run-length feature, bit-field scaling and row order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "tests/support/bmp_writer.h"

namespace {

using testsupport::BuildBmp;
using testsupport::PaddedRows;
using testsupport::TBmpLayout;
using testsupport::TBytes;

using TPixels = std::vector<std::uint32_t>;  // top row first

constexpr std::uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;
constexpr std::uint32_t Black = 0;

struct TDecodeCase {
  std::string Name;
  TBmpLayout Layout;
  int Width;
  int Height;
  TPixels Expected;
};

TBmpLayout Layout(std::uint32_t headerSize, int width, int height, int bitCount, TBytes pixels) {
  TBmpLayout layout;
  layout.HeaderSize = headerSize;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = static_cast<std::uint16_t>(bitCount);
  layout.Pixels = std::move(pixels);
  return layout;
}

TBmpLayout With(TBmpLayout layout, std::vector<std::uint32_t> palette, std::uint32_t coloursUsed = 0) {
  layout.Palette = std::move(palette);
  layout.ColoursUsed = coloursUsed;
  return layout;
}

TBmpLayout Coded(TBmpLayout layout, std::uint32_t compression, std::vector<std::uint32_t> masks = {}) {
  layout.Compression = compression;
  layout.Masks = std::move(masks);
  return layout;
}

TBmpLayout Gapped(TBmpLayout layout, std::uint32_t gap) {
  layout.Gap = gap;
  return layout;
}

const std::vector<std::uint32_t> Four = {Red, Green, Blue, White};

std::vector<TDecodeCase> DecodeCases() {
  return {
      // Rows are stored bottom-up unless the height is negative.
      {"Rgb24BottomUp", Layout(40, 2, 2, 24, PaddedRows({{0, 0, 0xFF, 0, 0xFF, 0}, {0xFF, 0, 0, 1, 2, 3}})), 2, 2,
       {Blue, 0x030201, Red, Green}},
      {"Rgb24TopDown", Layout(40, 2, -2, 24, PaddedRows({{0, 0, 0xFF, 0, 0xFF, 0}, {0xFF, 0, 0, 1, 2, 3}})), 2, 2,
       {Red, Green, Blue, 0x030201}},
      {"Rgb32IgnoresTheFourthByte", Layout(40, 2, 1, 32, {0x10, 0x20, 0x30, 0xFF, 0, 0, 0xFF, 0x80}), 2, 1,
       {0x302010, Red}},
      {"Pal8ShortTableGivesBlackBeyondIt", With(Layout(40, 3, 1, 8, PaddedRows({{1, 0, 7}})), {Red, Green}, 2), 3, 1,
       {Green, Red, Black}},
      {"Pal4HighNibbleFirst", With(Layout(40, 3, 1, 4, PaddedRows({{0x21, 0x30}})), Four), 3, 1, {Blue, Green, White}},
      {"Pal2", With(Layout(40, 5, 1, 2, PaddedRows({{0b00011011, 0b10000000}})), Four), 5, 1,
       {Red, Green, Blue, White, Blue}},
      {"Pal1", With(Layout(40, 9, 1, 1, PaddedRows({{0b10100000, 0b10000000}})), {Black, White}), 9, 1,
       {White, Black, White, Black, Black, Black, Black, Black, White}},
      {"CoreHeaderThreeBytePalette", With(Layout(12, 2, 2, 8, PaddedRows({{0, 1}, {2, 3}})), Four), 2, 2,
       {Blue, White, Red, Green}},
      {"Os2Header16", With(Layout(16, 2, 1, 8, PaddedRows({{3, 0}})), Four), 2, 1, {White, Red}},
      {"Os2Header64", With(Layout(64, 2, 1, 8, PaddedRows({{3, 0}})), Four), 2, 1, {White, Red}},
      {"GapBeforePixels", Gapped(With(Layout(40, 2, 1, 8, PaddedRows({{1, 2}})), Four), 37), 2, 1, {Green, Blue}},
      {"PaletteIn24BitFileIgnored", With(Layout(40, 1, 1, 24, PaddedRows({{1, 2, 3}})), Four, 4), 1, 1, {0x030201}},
      // 16 bits default to 5-5-5; the top bit is unused.
      {"Rgb16Default555", Layout(40, 3, 1, 16, PaddedRows({{0xFF, 0xFF, 0x00, 0x7C, 0x01, 0x00}})), 3, 1,
       {White, Red, 0x000008}},
      {"BitFields565", Coded(Layout(40, 2, 1, 16, PaddedRows({{0x20, 0x00, 0x00, 0xF8}})), 3, {0xF800, 0x07E0, 0x001F}),
       2, 1, {0x000400, Red}},
      // round(v * 255 / (2^n - 1)): 2 bits v=1 -> 85, 3 bits v=3 -> 109, 1 bit v=1 -> 255.
      {"BitFieldsOddWidthsScaleExactly", Coded(Layout(40, 1, 1, 16, PaddedRows({{0x17, 0x00}})), 3, {0x30, 0x0E, 0x01}),
       1, 1, {0x556DFF}},
      // 10 bits v=512 -> 128; 18 bits v=131072 -> 128 (no table for so wide a channel); 4 bits v=15 -> 255.
      {"BitFields32WideChannels",
       Coded(Layout(40, 1, 1, 32, {0x0F, 0x00, 0x20, 0x80}), 3, {0xFFC00000, 0x003FFFF0, 0x0000000F}), 1, 1, {0x8080FF}},
      {"AlphaBitFieldsIn40ByteHeader",
       Coded(Layout(40, 1, 1, 32, {0x11, 0x22, 0x33, 0x44}), 6, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}), 1, 1,
       {0x223344}},
      {"Header52MasksInside", Coded(Layout(52, 1, 1, 32, {0x11, 0x22, 0x33, 0x44}), 3, {0xFF, 0xFF00, 0xFF0000}), 1, 1,
       {0x112233}},
      {"Header56MasksInside", Coded(Layout(56, 1, 1, 16, {0x1F, 0x00}), 3, {0x001F, 0x03E0, 0x7C00, 0x8000}), 1, 1,
       {Red}},
      {"V4", Coded(Layout(108, 1, 1, 32, {0x11, 0x22, 0x33, 0x44}), 3, {0xFF0000, 0xFF00, 0xFF, 0}), 1, 1, {0x332211}},
      {"V5TopDown", Coded(Layout(124, 1, -2, 32, {1, 0, 0, 0, 2, 0, 0, 0}), 3, {0xFF0000, 0xFF00, 0xFF}), 1, 2,
       {0x000001, 0x000002}},
      {"V5RgbIgnoresItsMasks", Coded(Layout(124, 1, 1, 24, {1, 2, 3, 0}), 0, {0xFF, 0xFF00, 0xFF0000}), 1, 1,
       {0x030201}},
      // RLE8: run of 2, EOL; absolute run of 3 (padded); delta up 1 skips a pixel; EOB ends early.
      {"Rle8RunsDeltaAndEarlyEnd",
       Coded(With(Layout(40, 4, 3, 8, {2, 1, 0, 0, 0, 3, 0, 2, 3, 0, 0, 2, 0, 1, 1, 2, 0, 1}), Four), 1), 4, 3,
       {Black, Black, Black, Blue, Red, Blue, White, Black, Green, Green, Black, Black}},
      // RLE4: a run alternates its two nibbles; an odd absolute run; the last row full with no closing mark.
      {"Rle4RunsAndMissingEnd", Coded(With(Layout(40, 3, 2, 4, {3, 0x12, 0, 0, 0, 3, 0x30, 0x20}), Four), 2), 3, 2,
       {White, Red, Blue, Green, Blue, Green}},
      // RLE4: an absolute run of 4k + 3 pixels fills an even count of bytes, so
      // no pad follows it, though its pixel count is odd; a run comes next.
      {"Rle4AbsoluteRunOfSevenThenARun",
       Coded(With(Layout(40, 9, 1, 4, {0, 7, 0x12, 0x30, 0x12, 0x30, 2, 0x10, 0, 1}), Four), 2), 9, 1,
       {Green, Blue, White, Red, Green, Blue, White, Green, Red}},
      // OS/2 2.x: compression 4 is RLE24, runs of 3-byte colours.
      {"Os2Rle24", Coded(Layout(64, 5, 1, 24, {2, 0xFF, 0, 0, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1}), 4), 5, 1,
       {Blue, Blue, 0x030201, 0x060504, 0x090807}},
  };
}

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TDecodeCase& c, std::ostream* out) { *out << c.Name; }

class TBmpDecodeTest : public testing::TestWithParam<TDecodeCase> {};

TEST_P(TBmpDecodeTest, GivesTheExpectedPixels) {
  const TDecodeCase& c = GetParam();
  const TBytes file = BuildBmp(c.Layout);
  TBitmap picture;
  picture.LoadFromBytes(file);
  ASSERT_EQ(picture.Width(), c.Width);
  ASSERT_EQ(picture.Height(), c.Height);
  TPixels got;
  for (int y = 0; y < picture.Height(); ++y)
    got.insert(got.end(), picture.ScanLine(y), picture.ScanLine(y) + picture.Width());
  EXPECT_EQ(got, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TBmpDecodeTest, testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
