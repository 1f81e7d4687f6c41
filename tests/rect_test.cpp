// TRect: which pixels and rectangles it contains, and union and overlap of two.
#include "platform/basics/rect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

// Shows a failing rectangle as its four coordinates, not as raw bytes.
void PrintTo(const TRect& r, std::ostream* out) {
  *out << '{' << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << '}';
}

namespace {

constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();

TEST(Rect, ContainsAPixelFromLeftAndTopUpToButNotIncludingRightAndBottom) {
  struct TCase {
    TRect rect;
    std::int32_t x, y;
    bool inside;
  };
  const TRect r{10, 20, 30, 50};
  const TCase cases[] = {
      {r, 10, 20, true},         {r, 29, 49, true},   {r, 29, 20, true},  {r, 10, 49, true},
      {r, 30, 20, false},        {r, 10, 50, false},  {r, 9, 20, false},  {r, 10, 19, false},
      {r, 30, 50, false},        {{-5, -5, 0, 0}, -1, -1, true},          {{-5, -5, 0, 0}, 0, -1, false},
      {{7, 7, 7, 9}, 7, 7, false},  // no width, so no pixel
      {{7, 9, 8, 7}, 7, 8, false},  // Bottom above Top
      {{Min, Min, Max, Max}, Min, Min, true},  {{Min, Min, Max, Max}, Max - 1, Max - 1, true},
      {{Min, Min, Max, Max}, Max, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.rect.Contains(c.x, c.y), c.inside)
        << testing::PrintToString(c.rect) << " and (" << c.x << ", " << c.y << ")";
}

TEST(Rect, ContainsARectangleWhenEveryPixelOfItIsInside) {
  struct TCase {
    TRect outer, inner;
    bool inside;
  };
  const TRect r{10, 20, 30, 50};
  const TCase cases[] = {
      {r, r, true},
      {r, {11, 21, 29, 49}, true},
      {r, {9, 20, 30, 50}, false},  // one column too far left
      {r, {10, 19, 30, 50}, false},
      {r, {10, 20, 31, 50}, false},
      {r, {10, 20, 30, 51}, false},
      {r, {0, 0, 5, 5}, false},           // apart
      {r, {25, 45, 35, 55}, false},       // overlapping
      {{11, 21, 29, 49}, r, false},       // the other way round
      {r, {100, 100, 100, 100}, true},    // empty: holds no pixel
      {r, {40, 60, 35, 55}, true},        // empty, corners swapped
      {{5, 5, 5, 5}, {5, 5, 6, 6}, false},  // an empty rectangle holds nothing
      {{Min, Min, Max, Max}, {Min, 0, Max, 1}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.outer.Contains(c.inner), c.inside)
        << testing::PrintToString(c.outer) << " and " << testing::PrintToString(c.inner);
}

TEST(Rect, UnionAndOverlapOfTwoInEitherOrder) {
  struct TCase {
    TRect a, b;
    TRect both;     // a.Union(b)
    TRect overlap;  // IntersectRect(a, b)
  };
  const TCase cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 15}, {0, 0, 20, 15}, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {20, 30, 25, 35}, {0, 0, 25, 35}, {}},       // apart: the union spans the gap
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}, {}},        // touching edges do not overlap
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}},  // nested
      {{-30, -20, -10, -5}, {-15, -8, 4, 6}, {-30, -20, 4, 6}, {-15, -8, -10, -5}},
      {{3, 4, 8, 9}, {}, {3, 4, 8, 9}, {}},                         // an empty one adds nothing
      {{3, 4, 8, 9}, {50, 60, 40, 70}, {3, 4, 8, 9}, {}},           // even far away
      {{50, 60, 40, 70}, {1, 2, 1, 9}, {}, {}},                     // two empty ones
      {{Min, Min, 0, 0}, {0, 0, Max, Max}, {Min, Min, Max, Max}, {}},
  };
  for (const auto& c : cases) {
    const std::string names = testing::PrintToString(c.a) + " and " + testing::PrintToString(c.b);
    EXPECT_EQ(c.a.Union(c.b), c.both) << names;
    EXPECT_EQ(c.b.Union(c.a), c.both) << names;
    EXPECT_EQ(IntersectRect(c.a, c.b), c.overlap) << names;
    EXPECT_EQ(IntersectRect(c.b, c.a), c.overlap) << names;
  }
}

}  // namespace
