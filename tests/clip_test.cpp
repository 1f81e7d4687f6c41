// SubtractRects: the pieces are disjoint, non-empty and cover exactly the area less the holes.
#include "platform/graphics/clip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TClipCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores, as GoogleTest requires.
  std::string name;
  TRect area;
  std::vector<TRect> holes;
};

class TSubtractRectsTest : public testing::TestWithParam<TClipCase> {};

TEST_P(TSubtractRectsTest, CoversAreaLessHolesOnce) {
  const TClipCase& c = GetParam();
  const std::vector<TRect> pieces = SubtractRects(c.area, c.holes);
  // The point counts below would not notice an empty piece, so it is checked on its own.
  for (const TRect& piece : pieces) EXPECT_FALSE(piece.IsEmpty());
  // Every point of a grid reaching past the area on all sides.
  for (int y = c.area.Top - 3; y < c.area.Bottom + 3; ++y)
    for (int x = c.area.Left - 3; x < c.area.Right + 3; ++x) {
      bool visible = c.area.Contains(x, y);
      for (const TRect& hole : c.holes) visible = visible && !hole.Contains(x, y);
      // A count rather than a flag: 2 shows overlapping pieces, 0 at a visible point shows a gap.
      int covering = 0;
      for (const TRect& piece : pieces) covering += piece.Contains(x, y) ? 1 : 0;
      // ASSERT ends the case at its first wrong point; a 10 by 8 area alone has 16 * 14 = 224
      // points to report.
      ASSERT_EQ(covering, visible ? 1 : 0) << "at (" << x << ", " << y << ")";
    }
}

// In OverlappingHoles the first two holes share {6, 5, 8, 8} and the third repeats the first, so
// ground already cut away is cut again.
INSTANTIATE_TEST_SUITE_P(
    Cases, TSubtractRectsTest,
    testing::Values(TClipCase{"NoHoles", {0, 0, 10, 8}, {}}, TClipCase{"HoleInMiddle", {0, 0, 10, 8}, {{3, 2, 6, 5}}},
                    TClipCase{"HoleOnEdge", {0, 0, 10, 8}, {{-2, 3, 4, 12}}},
                    TClipCase{"HoleOutside", {0, 0, 10, 8}, {{20, 20, 30, 30}}},
                    TClipCase{"HoleCoversAll", {0, 0, 10, 8}, {{-1, -1, 11, 9}}},
                    TClipCase{"EmptyHole", {0, 0, 10, 8}, {{4, 4, 4, 6}}},
                    TClipCase{"OverlappingHoles", {2, 1, 14, 11}, {{3, 2, 8, 8}, {6, 5, 12, 10}, {3, 2, 8, 8}}},
                    TClipCase{"HoleSplitsInTwo", {0, 0, 10, 8}, {{4, -1, 6, 9}}},
                    TClipCase{"EmptyArea", {5, 5, 5, 9}, {{0, 0, 1, 1}}}),
    [](const testing::TestParamInfo<TClipCase>& info) { return info.param.name; });

}  // namespace
