// The BMP reader's refusals: cut-short, malformed, unsupported and too-large
// files each raise their own exception and leave the previous picture alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp/bmp_decoder.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::BuildBmp;
using testsupport::PaddedRows;
using testsupport::TBmpLayout;
using testsupport::TBytes;
using testsupport::TScratchFolder;
using testsupport::WriteFile;

// A valid 2 x 2 picture with an 8-bit palette, the base most cases spoil.
TBmpLayout Pal8() {
  TBmpLayout layout;
  layout.Width = 2;
  layout.Height = 2;
  layout.BitCount = 8;
  // Rows are stored bottom first, so indices 0 and 1 (red, green) make the lower row and 2 and 3
  // (blue, white) the upper one. The tests that check the kept picture rely on this order.
  layout.Palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  layout.Pixels = PaddedRows({{0, 1}, {2, 3}});
  return layout;
}

// Keeps the palette and 2 x 2 size of Pal8 and swaps its rows for a run-length stream, stored as
// given with no row padding. The stream {0, 1} is a bare end-of-bitmap mark, which lets a few
// bytes stand for a picture of any size.
TBmpLayout Rle8(TBytes stream) {
  TBmpLayout layout = Pal8();
  layout.Compression = 1;
  layout.Pixels = std::move(stream);
  return layout;
}

// The masks go in red, green, blue order. The four pixel bytes make one 32-bit pixel, and width
// and height are left at the layout's own defaults.
TBmpLayout Rgb32BitFields(std::vector<std::uint32_t> masks) {
  TBmpLayout layout;
  layout.BitCount = 32;
  layout.Compression = 3;
  layout.Masks = std::move(masks);
  layout.Pixels = {1, 2, 3, 4};
  return layout;
}

// Shortens the finished bytes only, so a file size already written in the header still states the
// old length; cases that need the cut noticed later pass a file with that size zeroed.
TBytes Cut(TBytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Uses at() so that an offset outside the file throws instead of writing past the buffer.
TBytes Poke(TBytes bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// Applies the change to its own copy of the layout before the bytes are built, so one case cannot
// affect another.
template <typename Change>
TBytes Built(TBmpLayout layout, Change change) {
  change(layout);
  return BuildBmp(layout);
}

struct TErrorCase {
  std::string Name;
  TBytes File;
  // Compared for equality with the raised error's class name, so a base or sibling class does not
  // pass.
  std::string ClassName;
};

// Examples against the 2 x 2 base: {3, 1} is a run of three in a row of two; {0, 2, 0, 3} moves up
// three rows of two; {2, 1, 0, 0, 1} fills a row, ends it, then stops on a count with no index.
// Mask 0xF0F000 has a hole at bits 16 to 19, and 0x1F0000 lies wholly above a 16-bit pixel.
std::vector<TErrorCase> ErrorCases() {
  const TBytes pal8 = BuildBmp(Pal8());  // 14 + 40 + 16 palette + 8 pixels = 78 bytes
  // With no file size stated, a cut is found where it falls rather than by that size.
  const TBytes unsized = Built(Pal8(), [](auto& s) { s.FileSize = 0; });
  // In the base file the info header spans bytes 14 to 53, the palette 54 to 69 and the pixels 70
  // to 77, so cuts at 30, 60 and 75 fall in each in turn. Five colours used would end the palette
  // at byte 74, past the pixel start at 70.
  return {
      {"ShorterThanFileHeader", Cut(pal8, 13), "EReadError"},
      {"CutInInfoHeader", Cut(unsized, 30), "EReadError"},
      {"CutInPalette", Cut(unsized, 60), "EReadError"},
      {"CutInPixels", Cut(unsized, 75), "EReadError"},
      {"FileSizeLargerThanFile", Built(Pal8(), [](auto& s) { s.FileSize = 79; }), "EReadError"},
      {"ImageSizeLargerThanFile", Built(Pal8(), [](auto& s) { s.ImageSize = 0x7F000000; }), "EReadError"},
      {"PixelOffsetPastTheEnd", Built(Pal8(), [](auto& s) { s.PixelOffset = 1000; }), "EReadError"},
      {"RleEndsBeforeThePicture", BuildBmp(Rle8({2, 1, 0, 0, 1})), "EReadError"},
      {"BadMagic", Poke(pal8, 1, 'A'), "EInvalidGraphic"},
      {"UnknownHeaderSize", Built(Pal8(), [](auto& s) { s.HeaderSize = 66; }), "EInvalidGraphic"},
      {"TwoPlanes", Built(Pal8(), [](auto& s) { s.Planes = 2; }), "EInvalidGraphic"},
      {"BitCount30000", Built(Pal8(), [](auto& s) { s.BitCount = 30000; }), "EInvalidGraphic"},
      {"BitCount64", Built(Pal8(), [](auto& s) { s.BitCount = 64; }), "EInvalidGraphic"},
      {"UnknownCompression", Built(Pal8(), [](auto& s) { s.Compression = 9; }), "EInvalidGraphic"},
      {"Rle8WithFourBits", Built(Rle8({0, 1}), [](auto& s) { s.BitCount = 4; }), "EInvalidGraphic"},
      {"EmbeddedJpeg", Built(Pal8(), [](auto& s) { s.HeaderSize = 124, s.Compression = 4, s.BitCount = 0; }),
       "EInvalidGraphic"},
      {"EmbeddedPng", Built(Pal8(), [](auto& s) { s.HeaderSize = 124, s.Compression = 5, s.BitCount = 0; }),
       "EInvalidGraphic"},
      {"Os2Huffman", Built(Pal8(), [](auto& s) { s.HeaderSize = 64, s.Compression = 3, s.BitCount = 1; }),
       "EInvalidGraphic"},
      {"ZeroWidth", Built(Pal8(), [](auto& s) { s.Width = 0; }), "EInvalidGraphic"},
      {"NegativeWidth", Built(Pal8(), [](auto& s) { s.Width = -2; }), "EInvalidGraphic"},
      {"ZeroHeight", Built(Pal8(), [](auto& s) { s.Height = 0; }), "EInvalidGraphic"},
      {"ColoursUsedRunIntoPixels", Built(Pal8(), [](auto& s) { s.ColoursUsed = 5; }), "EInvalidGraphic"},
      {"PixelOffsetInsideHeader", Built(Pal8(), [](auto& s) { s.PixelOffset = 20; }), "EInvalidGraphic"},
      {"MissingBlueMask", BuildBmp(Rgb32BitFields({0xFF0000, 0xFF00, 0})), "EInvalidGraphic"},
      {"OverlappingMasks", BuildBmp(Rgb32BitFields({0xFF0000, 0xFFFF00, 0xFF})), "EInvalidGraphic"},
      {"GappedMask", BuildBmp(Rgb32BitFields({0xF0F000, 0xF00, 0xFF})), "EInvalidGraphic"},
      {"MaskWiderThanPixel", Built(Rgb32BitFields({0x1F0000, 0x7E0, 0x1F}), [](auto& s) { s.BitCount = 16; }),
       "EInvalidGraphic"},
      {"MasksCutOff",
       Cut(Built(Rgb32BitFields({0xFF0000, 0xFF00, 0xFF}), [](auto& s) { s.FileSize = 0; }), 60), "EReadError"},
      {"RleTopDown", Built(Rle8({0, 1}), [](auto& s) { s.Height = -2; }), "EInvalidGraphic"},
      {"RleRunPastRowEnd", BuildBmp(Rle8({3, 1, 0, 1})), "EInvalidGraphic"},
      {"RleAbsoluteRunPastRowEnd", BuildBmp(Rle8({0, 3, 1, 1, 1, 0, 0, 1})), "EInvalidGraphic"},
      {"RleDeltaPastPicture", BuildBmp(Rle8({0, 2, 0, 3, 0, 1})), "EInvalidGraphic"},
      {"RleDeltaPastRow", BuildBmp(Rle8({0, 2, 3, 0, 0, 1})), "EInvalidGraphic"},
      // Refused before any allocation: a side above 2^24, or uncompressed pixels the file cannot hold.
      {"WidthAbove2To24", Built(Pal8(), [](auto& s) { s.Width = (1 << 24) + 1; }), "EOutOfMemory"},
      {"HeightAbove2To24", Built(Pal8(), [](auto& s) { s.Height = -((1 << 24) + 1); }), "EOutOfMemory"},
      {"HugeUncompressedInASmallFile",
       Built(Pal8(), [](auto& s) { s.Width = 3000000, s.Height = 2000000, s.BitCount = 24, s.Palette = {}; }),
       "EReadError"},
      // 2^24 x 2^24 run-length pixels would take 2^50 bytes.
      {"HugeRunLengthPicture", Built(Rle8({0, 1}), [](auto& s) { s.Width = 1 << 24, s.Height = 1 << 24; }),
       "EOutOfMemory"},
  };
}

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TErrorCase& c, std::ostream* out) { *out << c.Name; }

class TBmpErrorTest : public testing::TestWithParam<TErrorCase> {};

// Loads a good picture first, then the spoiled file into the same object, so the final checks show
// that a refused load changed neither size nor pixels. An exception outside the Exception family
// is not caught here and fails the test.
TEST_P(TBmpErrorTest, RaisesItsExceptionAndKeepsThePreviousPicture) {
  const TErrorCase& c = GetParam();
  TBitmap picture;
  picture.LoadFromBytes(BuildBmp(Pal8()));
  try {
    picture.LoadFromBytes(c.File);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.ClassName(), c.ClassName);
  }
  // Fatal checks, since the ScanLine reads below need both rows and columns to exist.
  ASSERT_EQ(picture.Width(), 2);
  ASSERT_EQ(picture.Height(), 2);
  // Top left is index 2, blue; bottom right is index 1, green.
  EXPECT_EQ(picture.ScanLine(0)[0], 0x0000FFu);
  EXPECT_EQ(picture.ScanLine(1)[1], 0x00FF00u);
}

// GoogleTest needs each case name to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TBmpErrorTest, testing::ValuesIn(ErrorCases()),
                         [](const auto& info) { return info.param.Name; });

// The limit counts pixels and is inclusive: 1000 x 1000 is refused at 999,999 and accepted at
// 1,000,000.
TEST(BmpLimits, APictureAboveTheLimitIsTooLarge) {
  TBmpLayout layout = Rle8({0, 1});
  layout.Width = 1000;
  layout.Height = 1000;
  const TBytes file = BuildBmp(layout);
  EXPECT_THROW(DecodeBmp(file, TBmpLimits{999'999}), EOutOfMemory);
  EXPECT_EQ(DecodeBmp(file, TBmpLimits{1'000'000}).Width, 1000);
}

// The system's budget, on the program's road (a file through TFileReader),
// with run-length files of a few bytes on each side of it: a page refuses
// what the desktop, whose limit stays 2^30 pixels, still loads.
struct TBudgetCase {
  const char* Name;
  int Width;
  int Height;
  // When false, the load must raise EOutOfMemory and leave the picture empty.
  bool Loads;
};

std::vector<TBudgetCase> BudgetCases() {
#ifdef __EMSCRIPTEN__
  // 8192 x 8192 is 2^26 pixels, the largest that loads here. The thin case is 5 x 2^24, over 4 x
  // 2^24 = 2^26, while its width stays at the 2^24 side limit, so the area alone refuses it.
  return {{"AtThePagesBudget", 8192, 8192, true},
          {"ARowAboveThePagesBudget", 8192, 8193, false},
          {"ThinAboveThePagesBudget", 1 << 24, 5, false}};
#else
  // The first two sizes are those a page refuses. 2^15 x 2^15 would be exactly 2^30 pixels, so the
  // extra row puts the last case over.
  return {{"ARowAboveThePagesBudget", 8192, 8193, true},
          {"ThinAboveThePagesBudget", 1 << 24, 5, true},
          {"ARowAboveTheDesktopsBudget", 1 << 15, (1 << 15) + 1, false}};
#endif
}

TEST(BmpLimits, ThisSystemsBudgetHoldsForAFile) {
  const TScratchFolder folder("danse-budget");
  for (const TBudgetCase& c : BudgetCases()) {
    const std::string path = (folder / (std::string(c.Name) + ".bmp")).string();
    WriteFile(path, Built(Rle8({0, 1}), [&](auto& s) { s.Width = c.Width, s.Height = c.Height; }));
    // A new picture for each case, so that Empty() after a refusal cannot reflect an earlier load.
    TBitmap picture;
    if (c.Loads) {
      picture.LoadFromFile(path);
      EXPECT_EQ(picture.Width(), c.Width) << c.Name;
      EXPECT_EQ(picture.Height(), c.Height) << c.Name;
    } else {
      try {
        picture.LoadFromFile(path);
        ADD_FAILURE() << c.Name << ": loaded";
      } catch (const EOutOfMemory& error) {
        // The expected text is UTF-8, with \xC3\xA9 as the two bytes of the accented e.
        EXPECT_EQ(ErrorDisplayText(error.Message()), "M\xC3\xA9moire insuffisante.") << c.Name;
      }
      EXPECT_TRUE(picture.Empty()) << c.Name;
    }
  }
}

// Zero bytes are no error, unlike a file cut to 13 bytes: the load succeeds and clears the 3 x 2
// picture set before it.
TEST(BmpZeroBytes, GiveAnEmptyPicture) {
  TBitmap picture;
  picture.SetSize(3, 2);
  picture.LoadFromBytes({});
  EXPECT_TRUE(picture.Empty());
  EXPECT_EQ(picture.Width(), 0);
}

TEST(BitmapSetSize, MakesABlackPicture) {
  TBitmap picture;
  picture.SetSize(3, 2);
  ASSERT_EQ(picture.Width(), 3);
  ASSERT_EQ(picture.Height(), 2);
  EXPECT_FALSE(picture.Empty());
  // Reads each pixel, since SetSize must leave them all at zero, which is black.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(picture.ScanLine(y)[x], 0u);
}

}  // namespace
