// MulDivRound and TDensity: the one rounding every scaled length goes
// through, the densities danse draws at, and edges that keep rectangles meeting.
#include "platform/basics/density.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/basics/mul_div.h"

void PrintTo(const TRect& r, std::ostream* out);

namespace {

TEST(MulDivRound, RoundsToNearestWithHalvesAwayFromZero) {
  struct TCase {
    std::int64_t number;
    std::int32_t numerator, denominator;
    std::int64_t result;
  };
  const TCase cases[] = {
      {11, 144, 96, 17},   {-11, 144, 96, -17},  // 16.5: a half, away from zero both ways
      {97, 144, 96, 146},  {33, 144, 96, 50},   {113, 144, 96, 170}, {41, 144, 96, 62},
      {11, 120, 96, 14},   {-11, 120, 96, -14},  // 13.75
      {13, 120, 96, 16},   {-13, 120, 96, -16},  // 16.25
      {1, 1, 3, 0},        {2, 1, 3, 1},        {-2, 1, 3, -1},      // odd divisors: no halves to meet
      {5, 1, -2, -3},      {-5, -1, 2, 3},      {0, 7, 5, 0},        // signs of every part
      {int64_t{1} << 40, 768, 96, int64_t{1} << 43},                // past 32 bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDivRound(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(Density, ScalesTheLayoutsLengthsAsMulDiv) {
  struct TCase {
    int screen;
    std::int32_t value, scaled;
  };
  const TCase cases[] = {
      {96, 697, 697},  {192, 680, 1360}, {192, 441, 882}, {192, -11, -22}, {288, 97, 291},
      {144, 697, 1046}, {144, -11, -17},  {144, 31, 47},   {120, 8, 10},    {168, -11, -19},
  };
  for (const auto& c : cases) EXPECT_EQ(TDensity(c.screen, 96).Scale(c.value), c.scaled) << c.screen << ": " << c.value;
}

TEST(Density, NeverBelowTheLayoutsNorPastEightTimesIt) {
  struct TCase {
    int screen, layout;
    int kept;
  };
  const TCase cases[] = {
      {72, 96, 96}, {0, 96, 96}, {-192, 96, 96}, {95, 96, 96}, {96, 96, 96}, {97, 96, 97},
      {768, 96, 768}, {769, 96, 768}, {100000, 96, 768}, {150, 120, 150}, {96, 120, 120},
  };
  for (const auto& c : cases) {
    const TDensity density(c.screen, c.layout);
    EXPECT_EQ(density.Screen(), c.kept) << c.screen << " for a layout of " << c.layout;
    EXPECT_EQ(density.IsIdentity(), c.kept == c.layout) << c.screen;
  }
  EXPECT_TRUE(TDensity().IsIdentity());
}

TEST(Density, ScalesEdgesSoThatRectanglesThatMeetStillMeet) {
  // The button at 1.5: its width is the difference of its scaled edges.
  const TDensity density(144, 96);
  EXPECT_EQ(density.Scale(TRect{16, 8, 113, 41}), (TRect{24, 12, 170, 62}));
  // Side by side in the layout, side by side on the screen, at any scale.
  for (int screen : {120, 144, 168, 192, 240, 288}) {
    const TDensity d(screen, 96);
    for (int x = -50; x < 50; ++x) {
      const TRect left = d.Scale(TRect{x, 0, x + 1, 1});
      const TRect right = d.Scale(TRect{x + 1, 0, x + 2, 1});
      ASSERT_EQ(left.Right, right.Left) << screen << " at " << x;
      ASSERT_GE(left.Width(), 1) << "a layout pixel is never lost, " << screen << " at " << x;
    }
  }
}

TEST(Density, EdgesPastThe32BitRangeScaleIn64BitsAndLengthsAreHeldAtItsEnds) {
  const TDensity eight(768, 96);
  EXPECT_EQ(eight.ScaleEdge(std::int64_t{1} << 33), std::int64_t{1} << 36);
  EXPECT_EQ(eight.ScaleEdge(std::numeric_limits<std::int32_t>::min()), std::int64_t{-1} << 34);
  EXPECT_EQ(eight.Scale(std::numeric_limits<std::int32_t>::max()), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(eight.Scale(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
