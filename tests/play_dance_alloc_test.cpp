// A dance allocates nothing between its opening placement and its last frame.
// Kept in its own program because it replaces the global operator new (tests/support/counted_new.h).
#include <gtest/gtest.h>

#include "dance/play_dance.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/counted_new.h"
#include "tests/support/pattern.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_surface.h"

namespace {

TEST(PlayDance, AllocatesNothingFromTheOpeningPlacementToTheLastFrame) {
  testsupport::TCurrentScratchFolder folder("danse-alloc");
  testsupport::WriteFile(PictureFileName, testsupport::EncodeBmp24(testsupport::PatternPicture(40, 30)));
  testsupport::TTestSurface surface(1200, 900);
  TCanvas canvas;
  canvas.SetSurface(surface.Surface());

  long atOpening = -1, atLast = -1;
  int drawings = 0;
  canvas.SetPresenter([&](const TRect&) {
    if (drawings++ == 0) atOpening = testsupport::Allocations();
    atLast = testsupport::Allocations();
  });
  double value = 0;
  auto source = [&] { return value = value < 0.9 ? value + 0.1 : 0.0; };
  PlayDance(canvas, TDanceDrivers{[] {}, source, [](std::int64_t) {}});

  ASSERT_EQ(drawings, 401);
  EXPECT_EQ(atLast - atOpening, 0) << "allocations during the frames";
}

}  // namespace
