// Loading reads a picture a chunk at a time; from its file or from its bytes,
// the picture or the error must be the same, and what spans several reads
// must decode as it would in one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::BuildBmp;
using testsupport::GreyPalette;
using testsupport::PaddedRows;
using testsupport::TBmpLayout;
using testsupport::TBytes;
using testsupport::TScratchFolder;
using testsupport::WriteFile;

namespace fs = std::filesystem;

// Rows of width * bytesPerPixel bytes whose values never repeat in step with the row length.
std::vector<TBytes> Rows(int width, int height, int bytesPerPixel) {
  std::vector<TBytes> rows;
  for (int y = 0; y < height; ++y) {
    TBytes& row = rows.emplace_back();
    for (int i = 0; i < width * bytesPerPixel; ++i) row.push_back(static_cast<std::uint8_t>(i * 7 + y * 13 + i / 251));
  }
  return rows;
}

TBmpLayout Uncompressed(int width, int height, int bitCount) {
  TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = static_cast<std::uint16_t>(bitCount);
  if (bitCount <= 8) layout.Palette = GreyPalette(1 << bitCount);
  layout.Pixels = PaddedRows(Rows(width, height < 0 ? -height : height, bitCount >= 8 ? bitCount / 8 : 1));
  return layout;
}

// What a load gives: the pixels, or the class of the error it raised.
struct TOutcome {
  std::string error;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  friend bool operator==(const TOutcome&, const TOutcome&) = default;
};

template <class TLoad>
TOutcome Outcome(TLoad&& load) {
  TBitmap picture;
  TOutcome outcome;
  try {
    load(picture);
  } catch (const Exception& e) {
    outcome.error = e.ClassName();
    return outcome;
  }
  outcome.width = picture.Width();
  outcome.height = picture.Height();
  for (int y = 0; y < picture.Height(); ++y)
    outcome.pixels.insert(outcome.pixels.end(), picture.ScanLine(y), picture.ScanLine(y) + picture.Width());
  return outcome;
}

struct TStreamCase {
  const char* name;
  TBytes bytes;
  const char* expectedError;  // "" when the picture loads
};

std::vector<TStreamCase> Cases() {
  TBmpLayout gap = Uncompressed(301, 203, 8);
  gap.Gap = 150 * 1000;  // the rows start well past the first bytes read
  TBmpLayout wideRow = Uncompressed(300 * 1000, 2, 32);  // rows longer than one chunk
  TBytes cut = BuildBmp(Uncompressed(640, 480, 24));
  cut.resize(cut.size() - 1000);  // the last rows are missing
  TBmpLayout unpadded = Uncompressed(333, 250, 24);
  unpadded.FileSize = static_cast<std::uint32_t>(BuildBmp(unpadded).size() - 1);
  TBytes lastRowUnpadded = BuildBmp(unpadded);
  lastRowUnpadded.resize(*unpadded.FileSize);
  TBmpLayout claimsMore = Uncompressed(400, 300, 24);
  claimsMore.ImageSize = 400 * 3 * 300 + 4096;
  TBmpLayout rle;  // run-length data far beyond the first read
  rle.Width = 1000;
  rle.Height = 300;
  rle.BitCount = 8;
  rle.Compression = 1;
  rle.Palette = GreyPalette(256);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 1000; x += 4) rle.Pixels.insert(rle.Pixels.end(), {4, static_cast<std::uint8_t>(x + y)});
    rle.Pixels.insert(rle.Pixels.end(), {0, 0});
  }
  rle.Pixels.insert(rle.Pixels.end(), {0, 1});
  return {
      {"Rgb24BottomUp", BuildBmp(Uncompressed(641, 479, 24)), ""},
      {"Rgb32TopDown", BuildBmp(Uncompressed(500, -300, 32)), ""},
      {"Pal4OddWidth", BuildBmp(Uncompressed(1001, 301, 4)), ""},
      {"Pal8WithAGapBeforeTheRows", BuildBmp(gap), ""},
      {"RowsLongerThanAChunk", BuildBmp(wideRow), ""},
      {"LastRowWithoutPadding", lastRowUnpadded, ""},
      {"Rle8", BuildBmp(rle), ""},
      {"SmallerThanTheFirstRead", BuildBmp(Uncompressed(20, 10, 24)), ""},
      {"CutInTheRows", cut, "EReadError"},
      {"StatesMorePixelBytesThanItHas", BuildBmp(claimsMore), "EReadError"},
  };
}

TEST(BmpStream, FileLoadsGiveWhatTheirBytesGive) {
  const TScratchFolder folder("danse-stream");
  for (const auto& c : Cases()) {
    const fs::path path = folder / (std::string(c.name) + ".bmp");
    WriteFile(path, c.bytes);
    const TOutcome fromFile = Outcome([&](TBitmap& p) { p.LoadFromFile(path.string()); });
    const TOutcome fromBytes = Outcome([&](TBitmap& p) { p.LoadFromBytes(c.bytes); });
    EXPECT_EQ(fromFile.error, c.expectedError) << c.name;
    EXPECT_TRUE(fromFile == fromBytes) << c.name << ": the file and its bytes load differently";
    if (!*c.expectedError) {
      EXPECT_GT(fromFile.width, 0) << c.name;
    }
  }
}

// Pixel indices whose values never repeat in step with a run or a read.
std::uint8_t Index(int x, int y) { return static_cast<std::uint8_t>(x * 7 + y * 3 + x / 13); }

// Absolute runs of 201 pixels, an odd count, so every run carries its pad
// byte; over a megabyte in all, so that runs straddle the reads.
TBmpLayout LongRunLengthFile(bool rle24) {
  TBmpLayout layout;
  layout.Width = 5 * 201;
  layout.Height = 1100;
  if (rle24) {
    layout.HeaderSize = 64;  // OS/2 2.x, where compression 4 is RLE24
    layout.BitCount = 24;
    layout.Compression = 4;
  } else {
    layout.BitCount = 8;
    layout.Compression = 1;
    layout.Palette = GreyPalette(256);
  }
  for (int y = 0; y < layout.Height; ++y) {
    for (int run = 0; run < 5; ++run) {
      layout.Pixels.insert(layout.Pixels.end(), {0, 201});
      for (int x = run * 201; x < (run + 1) * 201; ++x) {
        const std::uint8_t v = Index(x, y);
        if (rle24) {
          layout.Pixels.insert(layout.Pixels.end(), {v, static_cast<std::uint8_t>(v ^ 0x55), 7});
        } else {
          layout.Pixels.push_back(v);
        }
      }
      layout.Pixels.push_back(0);  // the pad
    }
    layout.Pixels.insert(layout.Pixels.end(), {0, 0});
  }
  layout.Pixels.insert(layout.Pixels.end(), {0, 1});
  return layout;
}

TEST(BmpStream, RunsAndGapsSpanningSeveralReadsDecodeAsInOne) {
  const TScratchFolder folder("danse-reads");
  for (const bool rle24 : {false, true}) {
    const TBmpLayout layout = LongRunLengthFile(rle24);
    const fs::path path = folder / (rle24 ? "rle24.bmp" : "rle8.bmp");
    WriteFile(path, BuildBmp(layout));
    ASSERT_GT(fs::file_size(path), 1u << 20);  // more than one read
    const TOutcome outcome = Outcome([&](TBitmap& p) { p.LoadFromFile(path.string()); });
    ASSERT_EQ(outcome.error, "") << path;
    ASSERT_EQ(outcome.pixels.size(), std::size_t{1005} * 1100);
    int wrong = 0;
    for (int y = 0; y < layout.Height; ++y) {
      for (int x = 0; x < layout.Width; ++x) {
        const std::uint32_t v = Index(x, layout.Height - 1 - y);  // stored bottom-up
        const std::uint32_t expected = rle24 ? 7u << 16 | (v ^ 0x55) << 8 | v : v * 0x010101;
        wrong += outcome.pixels[static_cast<std::size_t>(y) * 1005 + x] != expected;
      }
    }
    EXPECT_EQ(wrong, 0) << path;
  }
  // Rows that start several reads into the file.
  TBmpLayout near = Uncompressed(301, 203, 8);
  TBmpLayout far = near;
  far.Gap = 2500 * 1000;
  const fs::path farPath = folder / "far.bmp";
  WriteFile(farPath, BuildBmp(far));
  const TOutcome fromFar = Outcome([&](TBitmap& p) { p.LoadFromFile(farPath.string()); });
  const TOutcome fromNear = Outcome([&](TBitmap& p) { p.LoadFromBytes(BuildBmp(near)); });
  EXPECT_EQ(fromFar.error, "");
  EXPECT_TRUE(fromFar == fromNear) << "a gap of several reads before the rows changes the picture";
}

// What the sizes a file states may say beside the bytes it holds: a 24-bit
// 1 x 2 picture, whose rows are 3 bytes and 4 with their padding, is 62 bytes
// whole and 61 without the last row's padding byte.
struct TStatedSizeCase {
  const char* name;
  std::size_t bytesKept;  // the file cut to this many
  std::uint32_t fileSize;
  std::uint32_t imageSize;  // 0 states none
  const char* expectedError;
};

TEST(BmpStatedSizes, MayCountTheLastRowsPaddingEvenWhenTheFileLacksItAndNoMore) {
  const TStatedSizeCase cases[] = {
      {"WholeWithTrueSizes", 62, 62, 8, ""},
      {"LastRowUnpaddedNoImageSize", 61, 61, 0, ""},
      {"LastRowUnpaddedPaddedImageSize", 61, 61, 8, ""},
      {"LastRowUnpaddedPaddedFileSize", 61, 62, 0, ""},
      {"LastRowUnpaddedPaddedSizes", 61, 62, 8, ""},
      {"SmallerSizesAreNoClaim", 62, 20, 1, ""},
      {"FileSizeOneMoreThanWhole", 62, 63, 8, "EReadError"},
      {"ImageSizeOneMoreThanWhole", 62, 62, 9, "EReadError"},
      {"UnpaddedFileSizeBeyondThePadding", 61, 63, 0, "EReadError"},
      {"UnpaddedImageSizeBeyondThePadding", 61, 61, 9, "EReadError"},
      {"PartOfTheLastRowMissing", 60, 60, 0, "EReadError"},
  };
  const TScratchFolder folder("danse-sizes");
  for (const auto& c : cases) {
    TBmpLayout layout = Uncompressed(1, 2, 24);
    layout.Pixels = PaddedRows({{0x01, 0x02, 0x03}, {0x04, 0x05, 0x06}});
    layout.FileSize = c.fileSize;
    layout.ImageSize = c.imageSize;
    TBytes bytes = BuildBmp(layout);
    ASSERT_EQ(bytes.size(), 62u);
    bytes.resize(c.bytesKept);
    const fs::path path = folder / (std::string(c.name) + ".bmp");
    WriteFile(path, bytes);
    const TOutcome fromFile = Outcome([&](TBitmap& p) { p.LoadFromFile(path.string()); });
    const TOutcome fromBytes = Outcome([&](TBitmap& p) { p.LoadFromBytes(bytes); });
    EXPECT_EQ(fromBytes.error, c.expectedError) << c.name;
    EXPECT_TRUE(fromFile == fromBytes) << c.name << ": the file and its bytes load differently";
    if (!*c.expectedError && fromBytes.error.empty()) {
      EXPECT_EQ(fromBytes.pixels, (std::vector<std::uint32_t>{0x060504, 0x030201})) << c.name;
    }
  }
}

}  // namespace
