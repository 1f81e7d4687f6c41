// RLE8 pictures made of random steps, mostly runs of a few pixels as in noisy
// pictures: every pixel must be what the steps say wherever a run ends (by a
// row's end, a read's end, the next step), and a run past its row or data cut
// short must still be refused; and steps that meet the picture's end exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/bmp_writer.h"

namespace {

using testsupport::BuildBmp;
using testsupport::TBmpLayout;
using testsupport::TBytes;

constexpr std::uint32_t Black = 0;

// No colour is black, so that a pixel left unwritten or blackened by mistake shows.
std::uint32_t Colour(int index) {
  return 0x800000 | static_cast<std::uint32_t>(index) << 8 | static_cast<std::uint32_t>(255 - index);
}

struct TRandomRle {
  TBmpLayout Layout;
  std::vector<std::uint32_t> Expected;  // top row first
};

// Writes random steps into a layout and the pixels they must give beside it.
class TRleWriter {
 public:
  TRleWriter(int width, int height, unsigned seed) : width_(width), height_(height), random_(seed) {
    layout_.Width = width;
    layout_.Height = height;
    layout_.BitCount = 8;
    layout_.Compression = 1;
    for (int i = 0; i < 256; ++i) layout_.Palette.push_back(Colour(i));
    pixels_.assign(static_cast<std::size_t>(width) * height, Black);  // bottom row first, as stored
  }

  // Steps until the picture is full: runs and absolute runs (a few long ones
  // of each), rare early ends of line and moves, and at the end either an
  // end of bitmap mark, none after a full last row, or an early end of bitmap.
  // With overflowRow, only short runs come from that row on, until a run one
  // pixel longer than its row has left, the last step read.
  TRandomRle Write(int overflowRow = -1) {
    bool ended = false;  // by a mark, or by a full last row without one
    while (!ended && y_ < height_) {
      const int left = width_ - x_;
      const int pick = Uniform(0, 99);
      if (overflowRow >= 0 && y_ >= overflowRow) {
        if (x_ > 0 && left < 255) {
          Put({static_cast<std::uint8_t>(left + 1), 7});
          ended = true;  // nothing after it is read
        } else {
          EncodedRun(Uniform(1, std::min(12, left)), Uniform(0, 255));
        }
      } else if (left == 0) {
        ended = y_ == height_ - 1 && pick < 50;
        if (!ended) EndOfLine();
      } else if (pick < 2) {
        EndOfLine();
      } else if (pick < 3) {
        Move(Uniform(0, std::min(255, left)), Uniform(0, std::min(2, height_ - 1 - y_)));
      } else if (pick < 4 && y_ >= height_ - 2) {
        Put({0, 1});  // the rest is black
        ended = true;
      } else if (pick < 14 && left >= 3) {
        AbsoluteRun(Uniform(3, std::min(pick < 5 ? 255 : 16, left)));
      } else {
        EncodedRun(Uniform(1, std::min(pick < 20 ? 255 : 12, left)), Uniform(0, 255));
      }
    }
    if (!ended) Put({0, 1});
    TRandomRle result{layout_, {}};
    for (int row = height_ - 1; row >= 0; --row) {
      const auto start = pixels_.begin() + static_cast<std::ptrdiff_t>(row) * width_;
      result.Expected.insert(result.Expected.end(), start, start + width_);
    }
    return result;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  void Put(std::initializer_list<std::uint8_t> bytes) {
    layout_.Pixels.insert(layout_.Pixels.end(), bytes.begin(), bytes.end());
  }
  void Paint(int index) { pixels_[static_cast<std::size_t>(y_) * width_ + x_++] = Colour(index); }

  void EncodedRun(int count, int index) {
    Put({static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(index)});
    for (int i = 0; i < count; ++i) Paint(index);
  }
  void AbsoluteRun(int count) {
    Put({0, static_cast<std::uint8_t>(count)});
    for (int i = 0; i < count; ++i) {
      const int index = Uniform(0, 255);
      Put({static_cast<std::uint8_t>(index)});
      Paint(index);
    }
    if (count % 2 != 0) Put({0});
  }
  void EndOfLine() {
    Put({0, 0});
    x_ = 0;
    ++y_;
  }
  void Move(int dx, int dy) {
    Put({0, 2, static_cast<std::uint8_t>(dx), static_cast<std::uint8_t>(dy)});
    x_ += dx;
    y_ += dy;
  }

  const int width_;
  const int height_;
  std::mt19937 random_;
  TBmpLayout layout_;
  std::vector<std::uint32_t> pixels_;
  int x_ = 0;
  int y_ = 0;  // rows from the bottom
};

// The pixels a load gives, or the class of the error it raised.
struct TLoaded {
  std::string Error;
  std::vector<std::uint32_t> Pixels;
};

TLoaded Load(const TBytes& bytes) {
  TLoaded loaded;
  TBitmap picture;
  try {
    picture.LoadFromBytes(bytes);
  } catch (const Exception& e) {
    loaded.Error = e.ClassName();
    return loaded;
  }
  for (int y = 0; y < picture.Height(); ++y)
    loaded.Pixels.insert(loaded.Pixels.end(), picture.ScanLine(y), picture.ScanLine(y) + picture.Width());
  return loaded;
}

struct TSizeCase {
  int Width;
  int Height;
  std::uint32_t Gap;  // bytes before the steps; an odd count puts them at odd places
};

// Widths about the blocks short runs are written in.
const TSizeCase Sizes[] = {
    {1, 40, 0},  {2, 40, 0},  {7, 40, 0},  {8, 40, 0},   {9, 40, 1},    {15, 40, 0},    {16, 40, 1},
    {17, 40, 0}, {63, 20, 0}, {255, 20, 1}, {256, 20, 0}, {1001, 20, 0}, {3000, 10, 1},
};

int Wrong(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected) {
  if (got.size() != expected.size()) return -1;
  int wrong = 0;
  for (std::size_t i = 0; i < got.size(); ++i) wrong += got[i] != expected[i];
  return wrong;
}

TEST(BmpRle8, RandomStepsGiveThePixelsTheySay) {
  for (const TSizeCase& size : Sizes) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      TRandomRle picture = TRleWriter(size.Width, size.Height, seed).Write();
      picture.Layout.Gap = size.Gap;
      const TLoaded loaded = Load(BuildBmp(picture.Layout));
      ASSERT_EQ(loaded.Error, "") << size.Width << " x " << size.Height << ", seed " << seed;
      EXPECT_EQ(Wrong(loaded.Pixels, picture.Expected), 0)
          << size.Width << " x " << size.Height << " gap " << size.Gap << ", seed " << seed;
    }
  }
}

// The reader's first read is a megabyte; gaps just short of it move the end
// of that read byte by byte across the same steps, through the middle of
// each.
TEST(BmpRle8, StepsAcrossTheEndOfAReadDecodeAsInOne) {
  constexpr std::uint32_t FirstRead = 1 << 20;
  const TRandomRle steps = TRleWriter(1000, 40, 1).Write();
  for (std::uint32_t shift = 0; shift < 32; ++shift) {
    TRandomRle picture = steps;
    picture.Layout.Gap = FirstRead - 4000 + shift;
    const TBytes bytes = BuildBmp(picture.Layout);
    ASSERT_GT(bytes.size(), FirstRead + 1000);
    const TLoaded loaded = Load(bytes);
    ASSERT_EQ(loaded.Error, "") << "shift " << shift;
    EXPECT_EQ(Wrong(loaded.Pixels, picture.Expected), 0) << "shift " << shift;
  }
}

// The end of the picture met exactly, and missed by one pixel, in 2 x 2
// pictures stored bottom row first (a step one past the end is in the error table).
struct TEdgeCase {
  const char* Name;
  TBytes Steps;
  std::string Error;
  std::vector<std::uint32_t> Expected;  // top row first
};

TEST(BmpRle8, TheEndOfThePictureMetExactly) {
  const TEdgeCase cases[] = {
      // a pixel, then a move onto the corner past the last row and pixel
      {"DeltaOntoThePicturesEnd", {1, 5, 0, 2, 1, 2, 0, 1}, "", {Black, Black, Colour(5), Black}},
      // the steps end with the last row a pixel short, and no end mark
      {"LastRowOnePixelShort", {2, 5, 0, 0, 1, 6}, "EReadError", {}},
  };
  for (const TEdgeCase& c : cases) {
    TBmpLayout layout;
    layout.Width = 2;
    layout.Height = 2;
    layout.BitCount = 8;
    layout.Compression = 1;
    for (int i = 0; i < 256; ++i) layout.Palette.push_back(Colour(i));
    layout.Pixels = c.Steps;
    const TLoaded loaded = Load(BuildBmp(layout));
    EXPECT_EQ(loaded.Error, c.Error) << c.Name;
    EXPECT_EQ(loaded.Pixels, c.Expected) << c.Name;
  }
}

TEST(BmpRle8, RandomStepsStillRefuseARunPastTheRowAndACut) {
  for (const TSizeCase& size : Sizes) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const int row = static_cast<int>(seed) * size.Height / 4;
      const TRandomRle overflowing = TRleWriter(size.Width, size.Height, seed).Write(row);
      EXPECT_EQ(Load(BuildBmp(overflowing.Layout)).Error, "EInvalidGraphic")
          << size.Width << " x " << size.Height << ", seed " << seed;
      // Cut halfway through the steps, with the file's stated size cut too,
      // so that only the steps' own end can tell.
      TBmpLayout cut = TRleWriter(size.Width, size.Height, seed).Write().Layout;
      cut.Gap = size.Gap;
      cut.Pixels.resize(cut.Pixels.size() / 2);
      EXPECT_EQ(Load(BuildBmp(cut)).Error, "EReadError") << size.Width << " x " << size.Height << ", seed " << seed;
    }
  }
}

}  // namespace
