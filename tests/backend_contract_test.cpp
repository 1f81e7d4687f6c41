// What every windowing backend promises the forms layer, stated once and run
// against the build's backend (SDL offscreen on Linux, Win32 under Wine)
// through its driver: clicks, keys, drawing, repaints, the loop, the error box;
// on each screen density the driver can give (the layout's coordinates below
// are scaled to the screen's pixels as the form scales them).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/form1_layout.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "tests/support/backend_driver.h"

namespace {

using testsupport::TBackendDriver;
using testsupport::kyEnter;
using testsupport::kyLetter;
using testsupport::kySpace;
using testsupport::TKey;
using testsupport::TScreenShot;

// Pixels are compared as whole values, so the screenshots must leave the top byte at zero, as the
// white 0xFFFFFF expected below does too.
constexpr std::uint32_t Red = 0xFF0000;

// The main window's stored layout: a white form with one button near its
// corner, on a screen of the parameter's density.
class TBackendContract : public testing::TestWithParam<int> {
 protected:
  // One driver serves the whole suite, every density included; SetUp starts the application anew
  // for each test with that test's density.
  static void SetUpTestSuite() { driver_ = testsupport::MakeBackendDriver(); }
  static void TearDownTestSuite() { driver_.reset(); }

  void SetUp() override {
    driver_->StartApplication(GetParam());
    ReadForm1Layout(form_, button_);
    button_.OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, &button_);
      ++clicks_;
    };
    form_.Show();
    // The messages that Show leaves behind are handled before the screenshot, so atRest_ holds the
    // finished first painting. The other tests measure against it.
    Application.ProcessMessages();
    atRest_ = driver_->Screen(form_);
  }

  // Stretches a 4 by 4 red bitmap over the canvas's whole surface. The target is in the surface's
  // own pixels, so it isn't scaled with At.
  void DrawRedEverywhere() {
    TBitmap red;
    red.SetSize(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) red.ScanLine(y)[x] = Red;
    form_.Canvas.StretchDraw({0, 0, form_.Canvas.Surface().Width, form_.Canvas.Surface().Height}, red);
  }

  // The button on the screen, and a point of the layout in the screen's pixels.
  TRect ButtonRect() const { return form_.Density().Scale(button_.BoundsRect()); }
  int At(int layout) const { return form_.Density().Scale(layout); }

  static std::unique_ptr<TBackendDriver> driver_;
  TForm form_;
  // Built on form_, so it must be declared after it and is destroyed first.
  TButton button_{form_};
  int clicks_ = 0;
  TScreenShot atRest_;
};

std::unique_ptr<TBackendDriver> TBackendContract::driver_;

TEST_P(TBackendContract, TheWindowOpensInItsColourWithTheButtonDrawn) {
  ASSERT_EQ(form_.Density().Screen(), GetParam());
  // These sizes are asserted, not just expected, because the pixel at layout point (300, 200) is
  // read next and must lie inside the screenshot.
  ASSERT_GT(atRest_.Width, At(600));
  ASSERT_GT(atRest_.Height, At(400));
  const std::uint32_t background = atRest_.At(At(300), At(200));
  EXPECT_EQ(background, 0xFFFFFFu) << "the highlight text colour, white on both desktops";
  int outsideWrong = 0;
  int insideDifferent = 0;
  for (int y = 0; y < atRest_.Height; ++y)
    for (int x = 0; x < atRest_.Width; ++x) {
      if (ButtonRect().Contains(x, y))
        insideDifferent += atRest_.At(x, y) != background;
      else
        outsideWrong += atRest_.At(x, y) != background;
    }
  EXPECT_EQ(outsideWrong, 0);
  // Scaling twice suits an area: at a scale of 2 the limit is 800. The button covers 97 by 33
  // layout pixels, 3201 in all, so 200 asks only that a fair part of it differs from the
  // background.
  EXPECT_GT(insideDifferent, At(At(200))) << "the button's face, frame and caption (an area: scaled both ways)";
}

TEST_P(TBackendContract, AClickIsAPressAndAReleaseBothInside) {
  struct TCase {
    int downX, downY, upX, upY;
    int clicks;
    const char* what;
  };
  // Left and top edges belong to the button, right and bottom ones don't: x = 112 clicks and x =
  // 113 doesn't. The last two rows also depend on each other: a press released outside must be
  // forgotten, or the release inside that follows could count as a click.
  const TCase cases[] = {
      {60, 24, 60, 24, 1, "middle"},
      {16, 8, 16, 8, 1, "top-left pixel"},
      {112, 40, 112, 40, 1, "bottom-right pixel"},
      {15, 20, 15, 20, 0, "just left"},
      {113, 20, 113, 20, 0, "just right"},
      {60, 7, 60, 7, 0, "just above"},
      {60, 41, 60, 41, 0, "just below"},
      {60, 24, 200, 200, 0, "released outside"},
      {200, 200, 60, 24, 0, "pressed outside"},
  };
  for (const auto& c : cases) {
    clicks_ = 0;
    // The first screen pixel of each layout pixel named.
    driver_->MouseDown(form_, At(c.downX), At(c.downY));
    // The pointer travels before the release, so the button sees it leave or enter as it would
    // with a real mouse.
    driver_->MouseMove(form_, At(c.upX), At(c.upY));
    driver_->MouseUp(form_, At(c.upX), At(c.upY));
    EXPECT_EQ(clicks_, c.clicks) << c.what;
  }
}

TEST_P(TBackendContract, SpacePressesTheFocusedButtonOnReleaseEnterAtOnceOtherKeysNever) {
  struct TStep {
    bool down;
    TKey key;
    // A running total since the row began, not an increase: Enter's 1 and 1 mean that the press
    // clicked and the release added nothing.
    int clicksAfter;
  };
  struct TCase {
    const char* what;
    std::vector<TStep> steps;
  };
  const TCase cases[] = {
      {"Space", {{true, kySpace, 0}, {false, kySpace, 1}}},
      {"Enter", {{true, kyEnter, 1}, {false, kyEnter, 1}}},
      {"a letter", {{true, kyLetter, 0}, {false, kyLetter, 0}}},
  };
  for (const auto& c : cases) {
    clicks_ = 0;
    int step = 0;
    // No step gives the button the focus, so it must already have it once the form is shown.
    for (const TStep& s : c.steps) {
      if (s.down)
        driver_->KeyDown(form_, s.key);
      else
        driver_->KeyUp(form_, s.key);
      EXPECT_EQ(clicks_, s.clicksAfter) << c.what << ", step " << step++;
    }
  }
}

TEST_P(TBackendContract, DrawingReachesTheScreenAtOnceAndNeverCoversTheButton) {
  DrawRedEverywhere();
  // The screen is read straight after drawing, with no ProcessMessages in between, so a backend
  // that waited for the next paint would fail here.
  const TScreenShot drawn = driver_->Screen(form_);
  ASSERT_EQ(drawn.Width, atRest_.Width);
  ASSERT_EQ(drawn.Height, atRest_.Height);
  int wrong = 0;
  for (int y = 0; y < drawn.Height; ++y)
    for (int x = 0; x < drawn.Width; ++x)
      wrong += drawn.At(x, y) != (ButtonRect().Contains(x, y) ? atRest_.At(x, y) : Red);
  EXPECT_EQ(wrong, 0) << "red all round, the button as it was";
}

TEST_P(TBackendContract, ARepaintBringsBackOnlyBackgroundAndButton) {
  struct TCase {
    const char* what;
    void (TBackendDriver::*repaint)(const TForm&);
  };
  const TCase cases[] = {
      {"exposed", &TBackendDriver::Expose},
      {"minimised and restored", &TBackendDriver::MinimiseAndRestore},
  };
  for (const auto& c : cases) {
    DrawRedEverywhere();
    // Confirms that the red really arrived; otherwise a repaint that did nothing would pass. It is
    // drawn again for each row because the previous repaint wiped it.
    ASSERT_EQ(driver_->Screen(form_).At(At(300), At(200)), Red) << c.what;
    ((*driver_).*c.repaint)(form_);
    const TScreenShot after = driver_->Screen(form_);
    ASSERT_EQ(after.Width, atRest_.Width) << c.what;
    ASSERT_EQ(after.Height, atRest_.Height) << c.what;
    int changed = 0;
    // Comparing by flat index is only meaningful because width and height were asserted equal just
    // above.
    for (std::size_t i = 0; i < after.Pixels.size(); ++i) changed += after.Pixels[i] != atRest_.Pixels[i];
    EXPECT_EQ(changed, 0) << c.what << ": not as at rest";
    EXPECT_EQ(clicks_, 0) << c.what;
  }
}

TEST_P(TBackendContract, TheErrorBoxHasItsTitleItsTextAndOneOkButton) {
  const auto seen = driver_->ShowErrorBox(form_, "danse", "M\xC3\xA9moire insuffisante.");
  EXPECT_EQ(seen.Title, "danse");
  EXPECT_EQ(seen.Text, "M\xC3\xA9moire insuffisante.");
  EXPECT_EQ(seen.Buttons, std::vector<std::string>{"OK"});
  // Optional: a driver that can't tell who owns the box leaves it empty, and the check is skipped.
  if (seen.OwnedByWindow) {
    EXPECT_TRUE(*seen.OwnedByWindow) << "owned by the window it was shown for";
  }
  EXPECT_EQ(clicks_, 0) << "dismissing the box pressed nothing in the window";
}

TEST_P(TBackendContract, TheLoopEndsWhenTheWindowIsClosed) {
  driver_->Close(form_);
  // The close is requested before the loop starts, so Run must still find it and return; if it
  // were lost, the test would hang instead of failing. The handle is dereferenced after Close, so
  // it must still exist then.
  Application.Backend().Run(*form_.Handle());
  SUCCEED() << "Run returned";
}

// The density becomes part of the test's name, 96 giving "96PixelsPerInch". Names must be unique,
// so the list of densities can't hold the same value twice.
INSTANTIATE_TEST_SUITE_P(Densities, TBackendContract, testing::ValuesIn(testsupport::ContractDensities()),
                         [](const auto& info) { return std::to_string(info.param) + "PixelsPerInch"; });

}  // namespace
