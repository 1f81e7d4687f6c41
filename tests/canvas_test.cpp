// TCanvas: Draw and StretchDraw against a plain per-pixel reference, clipping
// to the surface and the kept-clear rectangles, and the change reports; the
// drawing cases run on every row-kernel set (portable, SSE2, AVX2).
#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/scaled_copy_kernels.h"
#include "tests/support/pattern.h"
#include "tests/support/test_surface.h"

namespace {

using testsupport::Background;
using testsupport::PatternPicture;
using testsupport::PatternValue;
using testsupport::TTestSurface;

// Used as rectangle edges so that a width no longer fits 32 bits: from Min to Max is 4294967295
// columns.
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();

// Reference fills this and TCanvasFixture::Expect compares it, so pixels hold no pitch padding and
// reports has at most one entry, as for a single drawing.
struct TExpected {
  std::vector<std::uint32_t> pixels;  // row by row, surface width per row
  std::vector<TRect> reports;         // none, or the one bounding box of what changed
};

bool InAny(const std::vector<TRect>& rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(), [x, y](const TRect& r) { return r.Contains(x, y); });
}

// Which source pixel a destination pixel shows, written from the definition:
// source index floor((2k + 1) * sourceSize / (2 * destSize)) for destination index k.
using TSourceOf = std::uint32_t (*)(const TBitmap&, std::int64_t j, std::int64_t i, std::int64_t w, std::int64_t h);

// Callers keep 0 <= j < w and 0 <= i < h, so neither divisor is zero and 2j + 1 < 2w keeps sx
// below the picture's width. The arithmetic is unsigned 64-bit because w may be 4294967295:
// surface column 0 is then j = 2147483648, and 7 source columns give 30064771079 / 8589934590 = 3.
std::uint32_t StretchedSource(const TBitmap& picture, std::int64_t j, std::int64_t i, std::int64_t w, std::int64_t h) {
  const std::uint64_t sx = (2 * static_cast<std::uint64_t>(j) + 1) * static_cast<std::uint64_t>(picture.Width()) /
                           (2 * static_cast<std::uint64_t>(w));
  const std::uint64_t sy = (2 * static_cast<std::uint64_t>(i) + 1) * static_cast<std::uint64_t>(picture.Height()) /
                           (2 * static_cast<std::uint64_t>(h));
  return picture.ScanLine(static_cast<int>(sy))[sx];
}

// The two sizes go unused; they are there so that the signature matches TSourceOf.
std::uint32_t UnscaledSource(const TBitmap& picture, std::int64_t j, std::int64_t i, std::int64_t, std::int64_t) {
  return picture.ScanLine(static_cast<int>(i))[j];
}

// The surface after drawing into [left, right) x [top, bottom), pixel by pixel.
TExpected Reference(int surfaceWidth, int surfaceHeight, std::int64_t left, std::int64_t top, std::int64_t right,
                    std::int64_t bottom, const TBitmap& picture, const std::vector<TRect>& keptClear,
                    TSourceOf sourceOf) {
  // Pixels that no drawing reaches must still hold Background, so a stray write inside the surface
  // shows up as a mismatch too.
  TExpected e{std::vector<std::uint32_t>(static_cast<std::size_t>(surfaceWidth) * surfaceHeight, Background), {}};
  // The box must start empty and Union must ignore an empty operand, or each expected report would
  // stretch to the origin.
  TRect box;
  for (int y = 0; y < surfaceHeight; ++y)
    for (int x = 0; x < surfaceWidth; ++x) {
      // With right <= left each x is either below left or not below right, so empty and inverted
      // rectangles skip all pixels and sourceOf never sees a zero size. The edges are 64-bit
      // because x - left reaches 2147483648 when left is Min.
      if (x < left || x >= right || y < top || y >= bottom || InAny(keptClear, x, y) || picture.Empty()) continue;
      e.pixels[static_cast<std::size_t>(y) * surfaceWidth + x] =
          sourceOf(picture, x - left, y - top, right - left, bottom - top);
      // Only written pixels widen the box, so it is tight: a kept-clear strip along an edge
      // shrinks the expected report, while a hole in the middle does not.
      box = box.Union({x, y, x + 1, y + 1});
    }
  if (!box.IsEmpty()) e.reports.push_back(box);
  return e;
}

// A canvas on a guarded test surface that records its change reports.
class TCanvasFixture {
 public:
  // The presenter captures this, so a fixture must stay where it was built; copying or moving it
  // would leave reports going to the old object.
  TCanvasFixture(int width, int height, std::vector<TRect> keptClear = {}) : surface(width, height) {
    canvas.SetSurface(surface.Surface());
    canvas.SetKeptClear(std::move(keptClear));
    canvas.SetPresenter([this](const TRect& r) { reports.push_back(r); });
  }

  // Checks the surface and the reports since construction. Neither is reset here, so a test that
  // draws again must clear reports and allow for pixels already painted.
  void Expect(const TExpected& e) {
    int mismatches = 0;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x) {
        const std::uint32_t want = e.pixels[static_cast<std::size_t>(y) * surface.Width() + x];
        // The count goes up only on a mismatch, thanks to the short circuit; the first five are
        // printed and the rest only counted, which keeps a wholly wrong picture readable.
        if (surface.At(x, y) != want && mismatches++ < 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << surface.At(x, y) << ", want " << want;
      }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(surface.GuardsIntact()) << "wrote outside the surface or into the pitch padding";
    EXPECT_EQ(reports, e.reports);
  }

  // Declared before canvas, so it is built first and destroyed last, and the canvas never outlives
  // the pixels it draws on.
  TTestSurface surface;
  TCanvas canvas;
  std::vector<TRect> reports;
};

// Tests are instantiated for all three even where a set cannot run; those skip at run time, so the
// gap stays visible in the results.
const TCopyPath Paths[] = {cpScalar, cpSse2, cpAvx2};

// The result becomes part of a test name, where googletest accepts only letters, digits and
// underscores.
std::string PathName(TCopyPath path) {
  switch (path) {
    case cpScalar: return "Scalar";
    case cpSse2: return "Sse2";
    case cpAvx2: return "Avx2";
  }
  return "Unknown";
}

// Why a path cannot be tested here.
std::string Unavailable(TCopyPath path) {
  // Anything but cpAvx2 is worded as SSE2, so the text fits only the two vector paths.
  const std::string set = path == cpAvx2 ? "AVX2" : "SSE2";
#ifdef DANSE_X86_KERNELS
  return "this processor has no " + set;
#else
  return "the " + set + " kernels are built only for x86-64";
#endif
}

// CopyScaled runs on one kernel set while this lives.
class TForcedPath {
 public:
  // The choice lies outside this object, in the copy code, so two of these should not overlap: the
  // first to end would lift the force for both.
  explicit TForcedPath(TCopyPath path) { ForceCopyPath(path); }
  // A copy's destructor would lift the force while the original still counts on it.
  TForcedPath(const TForcedPath&) = delete;
  TForcedPath& operator=(const TForcedPath&) = delete;
  ~TForcedPath() { UnforceCopyPath(); }
};

// A macro, not a function, because GTEST_SKIP returns from the function it stands in, and that has
// to be the test body. Use it before TForcedPath, so that a path the processor lacks is never
// forced.
#define SKIP_UNLESS_AVAILABLE(path) \
  if (!CopyPathAvailable(path)) GTEST_SKIP() << Unavailable(path)

// Cases fill this by position, so the order of the fields matters, and new ones belong at the end
// with a default.
struct TStretchCase {
  std::string name;
  int pictureWidth;
  int pictureHeight;
  TRect rect;
  std::vector<TRect> keptClear = {};
  int surfaceWidth = 16;
  int surfaceHeight = 12;
};

class TStretchDrawTest : public testing::TestWithParam<std::tuple<TCopyPath, TStretchCase>> {};

TEST_P(TStretchDrawTest, MatchesReference) {
  const auto& [path, c] = GetParam();
  SKIP_UNLESS_AVAILABLE(path);
  // Must stay a named variable: an unnamed temporary would end at the semicolon and the drawing
  // would run on the default path.
  const TForcedPath forced(path);
  TCanvasFixture f(c.surfaceWidth, c.surfaceHeight, c.keptClear);
  const TBitmap picture = PatternPicture(c.pictureWidth, c.pictureHeight);
  f.canvas.StretchDraw(c.rect, picture);
  f.Expect(Reference(c.surfaceWidth, c.surfaceHeight, c.rect.Left, c.rect.Top, c.rect.Right, c.rect.Bottom, picture,
                     c.keptClear, StretchedSource));
}

// Lies clear of all four edges of the 16 x 12 surface, so a drawing over the whole surface has to
// go around it on each side.
const TRect Button{5, 4, 11, 7};

// Each case runs once per path, so case names must be unique. The last four fix the ratio of
// source to destination columns: 29 into 31 enlarges, 59 into 31 is about 1.9, 66 into 32 just
// above 2, and 161 into 32 about 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TStretchDrawTest,
    testing::Combine(testing::ValuesIn(Paths), testing::Values(
        TStretchCase{"SameSize", 7, 5, {3, 2, 10, 7}}, TStretchCase{"Enlarge", 3, 2, {1, 1, 11, 8}},
        TStretchCase{"EnlargeWholeSurface", 4, 3, {0, 0, 16, 12}}, TStretchCase{"Reduce", 13, 11, {2, 3, 6, 6}},
        TStretchCase{"ReduceLargePicture", 300, 200, {0, 0, 16, 12}},
        TStretchCase{"WiderAndShorter", 5, 9, {1, 2, 15, 5}}, TStretchCase{"SameWidthTaller", 6, 3, {2, 1, 8, 12}},
        TStretchCase{"OneColumnPicture", 1, 5, {2, 2, 11, 6}}, TStretchCase{"OneRowPicture", 6, 1, {4, 0, 7, 8}},
        TStretchCase{"OnePixelPicture", 1, 1, {3, 3, 9, 5}}, TStretchCase{"OntoOnePixel", 9, 7, {8, 8, 9, 9}},
        TStretchCase{"OutLeftAndTop", 7, 5, {-5, -3, 8, 6}}, TStretchCase{"OutRightAndBottom", 7, 5, {10, 8, 30, 20}},
        TStretchCase{"OverEveryEdge", 11, 9, {-100, -50, 200, 100}},
        TStretchCase{"WhollyRight", 4, 4, {16, 0, 30, 5}}, TStretchCase{"WhollyBelow", 4, 4, {0, 12, 5, 40}},
        TStretchCase{"WhollyNegative", 4, 4, {-10, -10, -1, -1}}, TStretchCase{"TouchingFromLeft", 4, 4, {-6, 2, 0, 9}},
        TStretchCase{"EmptyWidth", 4, 4, {3, 3, 3, 8}}, TStretchCase{"EmptyHeight", 4, 4, {3, 3, 8, 3}},
        TStretchCase{"Inverted", 4, 4, {8, 8, 3, 3}}, TStretchCase{"InvertedHuge", 4, 4, {Max, Max, Min, Min}},
        TStretchCase{"WholeInt32Range", 7, 5, {Min, Min, Max, Max}},
        TStretchCase{"FromMinToInside", 9, 6, {Min, Min, 5, 4}},
        TStretchCase{"FromInsideToMax", 9, 6, {3, 2, Max, Max}},
        TStretchCase{"NearMaxOutside", 9, 6, {Max - 3, Max - 3, Max, Max}},
        TStretchCase{"NearMinOutside", 9, 6, {Min, Min, Min + 3, Min + 3}},
        TStretchCase{"AroundButton", 5, 4, {0, 0, 16, 12}, {Button}},
        TStretchCase{"PartlyOverButton", 8, 3, {7, 2, 14, 10}, {Button}},
        TStretchCase{"InsideButtonOnly", 8, 3, {6, 5, 10, 7}, {Button}},
        TStretchCase{"OverlappingKeptClear", 6, 6, {-2, -2, 18, 14}, {{2, 2, 8, 8}, {5, 5, 12, 10}, {14, -3, 20, 3}}},
        TStretchCase{"SurfaceAllKeptClear", 6, 6, {0, 0, 16, 12}, {{-1, -1, 17, 13}}},
        // Wider than one pass of per-column offsets, and clipped on both sides.
        TStretchCase{"WiderThanAChunk", 3001, 3, {-150, 0, 2450, 5}, {{1000, 1, 1100, 2}}, 2300, 4},
        TStretchCase{"EnlargeWiderThanAChunk", 37, 2, {-9, -1, 4400, 3}, {}, 4200, 2},
        // Eight destination columns from within 8, and within 16, source
        // pixels, up to the last ones of each row; and from further apart.
        TStretchCase{"EnlargeSlightly", 29, 7, {0, 0, 31, 12}, {}, 31, 12},
        TStretchCase{"ReduceUnderHalf", 59, 13, {1, 0, 32, 12}, {}, 33, 12},
        TStretchCase{"ReduceJustOverHalf", 66, 30, {0, 1, 32, 12}, {}, 32, 12},
        TStretchCase{"ReduceFiveTimes", 161, 25, {0, 0, 32, 5}, {}, 32, 5})),
    [](const auto& info) { return PathName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

struct TDrawCase {
  std::string name;
  int x;
  int y;
  int pictureWidth;
  int pictureHeight;
  std::vector<TRect> keptClear = {};
};

class TDrawTest : public testing::TestWithParam<std::tuple<TCopyPath, TDrawCase>> {};

TEST_P(TDrawTest, MatchesReference) {
  const auto& [path, c] = GetParam();
  SKIP_UNLESS_AVAILABLE(path);
  const TForcedPath forced(path);
  TCanvasFixture f(16, 12, c.keptClear);
  const TBitmap picture = PatternPicture(c.pictureWidth, c.pictureHeight);
  f.canvas.Draw(c.x, c.y, picture);
  // Widened before adding, since Max + 9 would overflow a 32-bit int; in 64 bits it is 2147483656
  // and the rectangle simply lies outside.
  f.Expect(Reference(16, 12, c.x, c.y, std::int64_t{c.x} + c.pictureWidth, std::int64_t{c.y} + c.pictureHeight,
                     picture, c.keptClear, UnscaledSource));
}

// In TwoKeptClear the holes take two opposite corners, yet pixels remain along each edge, so the
// expected report is still the whole surface.
INSTANTIATE_TEST_SUITE_P(
    Cases, TDrawTest,
    testing::Combine(testing::ValuesIn(Paths),
                     testing::Values(TDrawCase{"Inside", 3, 2, 7, 5}, TDrawCase{"AtOrigin", 0, 0, 1, 1},
                                     TDrawCase{"OutLeftAndTop", -4, -2, 7, 5},
                                     TDrawCase{"OutRightAndBottom", 12, 9, 7, 5},
                                     TDrawCase{"LargerThanSurface", -3, -5, 40, 30},
                                     TDrawCase{"WhollyOutside", 16, 3, 4, 4}, TDrawCase{"WhollyNegative", -4, -4, 4, 4},
                                     TDrawCase{"AtMax", Max, Max, 9, 9}, TDrawCase{"NearMin", Min, Min, 9, 9},
                                     TDrawCase{"AroundButton", 2, 1, 12, 9, {Button}},
                                     TDrawCase{"TwoKeptClear", -1, -1, 20, 20, {{0, 0, 3, 3}, {10, 8, 16, 12}}})),
    [](const auto& info) { return PathName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

// Random pictures, rectangles and kept-clear sets, each drawn on every path
// and checked against the reference: ratios on both sides of 1:1 and 2:1,
// pieces of every width up to several groups of eight columns, batches of
// one to four rows with and without repeats. The seed is fixed so a failure
// replays.
class TRandomStretchTest : public testing::TestWithParam<TCopyPath> {};

TEST_P(TRandomStretchTest, MatchesReference) {
  const TCopyPath path = GetParam();
  SKIP_UNLESS_AVAILABLE(path);
  const TForcedPath forced(path);
  std::mt19937 random(20240611);
  // Both bounds are included. The draws form one sequence, so adding, removing or reordering a
  // call changes all later runs; the distribution's results may also differ between standard
  // libraries.
  const auto Between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int run = 0; run < 400; ++run) {
    const int surfaceWidth = Between(1, 80);
    const int surfaceHeight = Between(1, 24);
    // About one run in four takes a wide picture, which gives strong reductions, as the
    // destination is at most 150 columns wide.
    const int pictureWidth = Between(0, 3) == 0 ? Between(100, 700) : Between(1, 90);
    const int pictureHeight = Between(1, 40);
    const int left = Between(-60, surfaceWidth + 4);
    const int top = Between(-30, surfaceHeight + 4);
    // Sizes from -2 to 0 give inverted and empty rectangles, which must draw nothing. Braces
    // evaluate their parts left to right, which keeps the random sequence fixed.
    const TRect rect{left, top, left + Between(-2, 150), top + Between(-2, 60)};
    std::vector<TRect> keptClear;
    for (int i = Between(0, 2); i > 0; --i) {
      const int x = Between(-5, surfaceWidth), y = Between(-5, surfaceHeight);
      keptClear.push_back({x, y, x + Between(1, 30), y + Between(1, 10)});
    }
    // Set before the drawing so that each failure below it, including those inside Expect, carries
    // the numbers of its run.
    SCOPED_TRACE(testing::Message() << "run " << run << ": " << pictureWidth << "x" << pictureHeight << " into ("
                                    << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom
                                    << ") on " << surfaceWidth << "x" << surfaceHeight);
    TCanvasFixture f(surfaceWidth, surfaceHeight, keptClear);
    const TBitmap picture = PatternPicture(pictureWidth, pictureHeight);
    f.canvas.StretchDraw(rect, picture);
    f.Expect(Reference(surfaceWidth, surfaceHeight, rect.Left, rect.Top, rect.Right, rect.Bottom, picture, keptClear,
                       StretchedSource));
    if (HasFailure()) return;  // one replayable failure is enough
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, TRandomStretchTest, testing::ValuesIn(Paths),
                         [](const auto& info) { return PathName(info.param); });

// Where the processor has AVX2 the program uses it; SSE2 at the least on x86-64.
TEST(CopyPath, BestAvailableIsActive) {
#ifdef DANSE_X86_KERNELS
  EXPECT_EQ(ActiveCopyPath(), CopyPathAvailable(cpAvx2) ? cpAvx2 : cpSse2);
#else
  EXPECT_EQ(ActiveCopyPath(), cpScalar);
#endif
  const TCopyPath best = ActiveCopyPath();
  {
    // The inner block ends the force before the last check, which proves that the earlier choice
    // comes back.
    const TForcedPath forced(cpScalar);
    EXPECT_EQ(ActiveCopyPath(), cpScalar);
  }
  EXPECT_EQ(ActiveCopyPath(), best);
}

// The formula checked by hand on one row, so the reference above is trusted too.
TEST(StretchDraw, SamplesPixelCentres) {
  struct TRow {
    int pictureWidth;
    int destWidth;
    std::vector<std::uint32_t> columns;
  };
  // Five columns into three: 5/6, 15/6 and 25/6 round down to 0, 2 and 4. Four into one: 4/2 is 2,
  // the column right of the middle. The values compare directly because the pattern's first row
  // holds its own column numbers.
  const TRow rows[] = {{2, 6, {0, 0, 0, 1, 1, 1}}, {3, 2, {0, 2}}, {3, 4, {0, 1, 1, 2}}, {5, 3, {0, 2, 4}}, {4, 1, {2}}};
  for (const TRow& row : rows) {
    TCanvasFixture f(8, 1);
    f.canvas.StretchDraw({0, 0, row.destWidth, 1}, PatternPicture(row.pictureWidth, 1));
    std::vector<std::uint32_t> got;
    for (int x = 0; x < row.destWidth; ++x) got.push_back(f.surface.At(x, 0));
    EXPECT_EQ(got, row.columns) << row.pictureWidth << " columns into " << row.destWidth;
  }
}

TEST(Canvas, EmptyPictureDrawsAndReportsNothing) {
  TBitmap noSize;
  TBitmap noRows;
  // A width without rows must count as empty just as a picture never given a size does.
  noRows.SetSize(4, 0);
  for (const TBitmap* picture : {&noSize, &noRows}) {
    TCanvasFixture f(16, 12);
    f.canvas.Draw(1, 1, *picture);
    f.canvas.StretchDraw({0, 0, 16, 12}, *picture);
    // One check serves both drawings, as neither may write; the empty rectangle makes the
    // reference plain background with no report.
    f.Expect(Reference(16, 12, 0, 0, 0, 0, *picture, {}, StretchedSource));
  }
}

TEST(Canvas, WithoutSurfaceDrawsNothing) {
  TCanvas canvas;
  int reports = 0;
  canvas.SetPresenter([&](const TRect&) { ++reports; });
  // Kept-clear rectangles arrive while there is no surface to clip them to, which must be harmless
  // too.
  canvas.SetKeptClear({{0, 0, 2, 2}});
  canvas.Draw(0, 0, PatternPicture(3, 3));
  canvas.StretchDraw({0, 0, 10, 10}, PatternPicture(3, 3));
  EXPECT_EQ(reports, 0);
}

TEST(Canvas, ReportsEachDrawingOnce) {
  TCanvasFixture f(16, 12, {Button});
  const TBitmap picture = PatternPicture(3, 3);
  f.canvas.Draw(1, 1, picture);
  // Clipped to {0, 6, 16, 12}. The button takes part of row 6, but pixels on both sides of it
  // remain, so the report is one box and not several pieces.
  f.canvas.StretchDraw({-4, 6, 30, 30}, picture);
  f.canvas.StretchDraw({20, 20, 30, 30}, picture);
  f.canvas.Draw(6, 4, picture);  // inside the button: nothing written
  EXPECT_EQ(f.reports, (std::vector<TRect>{{1, 1, 4, 4}, {0, 6, 16, 12}}));
}

// The clip follows the latest surface and kept-clear set, not the first.
TEST(Canvas, ClipFollowsChanges) {
  TCanvasFixture f(16, 12, {Button});
  const TBitmap picture = PatternPicture(4, 4);
  // Leaves out Button, so its old place must now be painted.
  const std::vector<TRect> moved{{0, 0, 3, 12}};
  f.canvas.SetKeptClear(moved);
  f.canvas.StretchDraw({0, 0, 16, 12}, picture);
  f.Expect(Reference(16, 12, 0, 0, 16, 12, picture, moved, StretchedSource));

  TTestSurface larger(20, 14);
  f.reports.clear();
  f.canvas.SetSurface(larger.Surface());
  f.canvas.StretchDraw({0, 0, 20, 14}, picture);
  // The last pixel samples the picture's last one: 39 * 4 / 40 and 27 * 4 / 28 both round down to
  // 3. A clip left at the old 16 x 12 would leave it Background.
  EXPECT_EQ(larger.At(19, 13), PatternValue(3, 3));
  EXPECT_EQ(larger.At(2, 5), Background);
  EXPECT_TRUE(larger.GuardsIntact());
  EXPECT_EQ(f.reports, (std::vector<TRect>{{0, 0, 20, 14}}));  // the hole stops at row 12
}

}  // namespace

// On a denser surface: the canvas's coordinates are the layout's, each
// drawing lands on the scaled edges of its rectangle (written out for each
// case, in the surface's pixels: the layout's edges times the density,
// halves rounded away from zero) and the picture is sampled at the surface's
// own pixels: the reference is the same stretch into those edges.

struct TDenseCase {
  std::string name;
  int pixelsPerInch;
  bool stretch;  // StretchDraw(rect), else Draw(rect.Left, rect.Top)
  int pictureWidth;
  int pictureHeight;
  TRect rect;
  std::int64_t edges[4];  // where the drawing lands: left, top, right, bottom in surface pixels
  std::vector<TRect> keptClear = {};  // in surface pixels
  int surfaceWidth = 40;
  int surfaceHeight = 30;
};

class TDenseDrawTest : public testing::TestWithParam<std::tuple<TCopyPath, TDenseCase>> {};

TEST_P(TDenseDrawTest, MatchesTheStretchIntoTheScaledEdges) {
  const auto& [path, c] = GetParam();
  SKIP_UNLESS_AVAILABLE(path);
  const TForcedPath forced(path);
  TCanvasFixture f(c.surfaceWidth, c.surfaceHeight, c.keptClear);
  f.canvas.SetDensity(TDensity(c.pixelsPerInch, 96));
  const TBitmap picture = PatternPicture(c.pictureWidth, c.pictureHeight);
  if (c.stretch)
    f.canvas.StretchDraw(c.rect, picture);
  else
    f.canvas.Draw(c.rect.Left, c.rect.Top, picture);
  f.Expect(Reference(c.surfaceWidth, c.surfaceHeight, c.edges[0], c.edges[1], c.edges[2], c.edges[3], picture,
                     c.keptClear, StretchedSource));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TDenseDrawTest,
    testing::Combine(
        testing::ValuesIn(Paths),
        testing::Values(
            TDenseCase{"DrawTwice", 192, false, 7, 5, {3, 2}, {6, 4, 20, 14}},
            TDenseCase{"DrawOneAndAHalf", 144, false, 9, 7, {3, 3}, {5, 5, 18, 15}},
            TDenseCase{"DrawOneAndAQuarter", 120, false, 9, 7, {1, 5}, {1, 6, 13, 15}},
            TDenseCase{"DrawThrice", 288, false, 5, 4, {-1, 1}, {-3, 3, 12, 15}},
            TDenseCase{"StretchTwice", 192, true, 3, 2, {1, 1, 17, 12}, {2, 2, 34, 24}},
            TDenseCase{"StretchOneAndThreeQuarters", 168, true, 5, 4, {2, 1, 19, 15}, {4, 2, 33, 26}},
            TDenseCase{"ReduceTwice", 192, true, 60, 50, {2, 2, 15, 11}, {4, 4, 30, 22}},
            TDenseCase{"AroundTheButton", 144, true, 6, 6, {0, 0, 30, 20}, {0, 0, 45, 30}, {{24, 12, 33, 20}}},
            TDenseCase{"OverEveryEdgeThrice", 288, true, 11, 9, {-100, -50, 200, 100}, {-300, -150, 600, 300}},
            TDenseCase{"WholeInt32RangeEightTimes", 768, true, 7, 5, {Min, Min, Max, Max},
                       {-17179869184, -17179869184, 17179869176, 17179869176}},
            TDenseCase{"NearMaxEightTimes", 768, true, 9, 6, {Max - 3, Max - 3, Max, Max},
                       {17179869152, 17179869152, 17179869176, 17179869176}},
            TDenseCase{"DrawAtMinEightTimes", 768, false, 9, 9, {Min, Min},
                       {-17179869184, -17179869184, -17179869112, -17179869112}},
            TDenseCase{"WiderThanAChunkTwice", 192, true, 37, 2, {-9, 0, 2200, 2}, {-18, 0, 4400, 4}, {}, 4200, 3})),
    [](const auto& info) { return PathName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

TEST(Canvas, OnATwiceDenseSurfaceEachPicturePixelIsATwoByTwoBlockAndTheReportIsInItsPixels) {
  TCanvasFixture f(40, 30);
  f.canvas.SetDensity(TDensity(192, 96));
  const TBitmap picture = PatternPicture(7, 5);
  f.canvas.Draw(3, 2, picture);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 14; ++x) ASSERT_EQ(f.surface.At(6 + x, 4 + y), PatternValue(x / 2, y / 2)) << x << ", " << y;
  EXPECT_EQ(f.surface.At(5, 4), Background);
  EXPECT_EQ(f.surface.At(20, 4), Background);
  EXPECT_EQ(f.reports, (std::vector<TRect>{{6, 4, 20, 14}}));
}

// A picture larger than its layout rectangle shows more of itself on a
// denser surface: every one of its 8 x 8 pixels in a 4 x 4 rectangle at 2x.
TEST(Canvas, OnADenserSurfaceAPictureShowsItsOwnDetail) {
  TCanvasFixture f(8, 8);
  f.canvas.SetDensity(TDensity(192, 96));
  const TBitmap picture = PatternPicture(8, 8);
  f.canvas.StretchDraw({0, 0, 4, 4}, picture);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(f.surface.At(x, y), PatternValue(x, y)) << x << ", " << y;
}
