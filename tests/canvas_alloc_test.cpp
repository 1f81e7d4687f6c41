// Draw and StretchDraw allocate nothing: every global operator new is counted
// (in this executable only, tests/support/counted_new.h, so other tests are not disturbed).
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/canvas.h"
#include "tests/support/counted_new.h"
#include "tests/support/pattern.h"
#include "tests/support/test_surface.h"

namespace {

// Counts the allocations that body makes.
template <typename TBody>
int AllocationsDuring(TBody body) {
  const long before = testsupport::Allocations();
  body();
  return static_cast<int>(testsupport::Allocations() - before);
}

TEST(CanvasAllocation, CounterSeesAllocations) {
  EXPECT_GT(AllocationsDuring([] { std::vector<int> v(10); }), 0);
}

TEST(CanvasAllocation, DrawingAllocatesNothing) {
  testsupport::TTestSurface surface(2300, 40);
  TCanvas canvas;
  canvas.SetSurface(surface.Surface());
  canvas.SetKeptClear({{100, 10, 180, 30}, {2000, 0, 2100, 40}});
  int reports = 0;
  canvas.SetPresenter([&reports](const TRect&) { ++reports; });
  const TBitmap large = testsupport::PatternPicture(3000, 50);
  const TBitmap small = testsupport::PatternPicture(7, 5);
  const TBitmap empty;

  const int count = AllocationsDuring([&] {
    canvas.Draw(-5, -2, small);
    canvas.Draw(50, 3, large);
    canvas.StretchDraw({-30, -20, 2290, 70}, large);  // reduction, several column passes
    canvas.StretchDraw({0, 0, 2300, 40}, small);      // enlargement with repeated rows
    canvas.StretchDraw({10, 10, 17, 100}, small);     // same width, taller
    canvas.StretchDraw({-2147483647 - 1, 0, 2147483647, 40}, small);
    canvas.StretchDraw({0, 0, 20, 20}, empty);
  });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(reports, 6);  // the drawings did run
}

}  // namespace
