// The main window after start-up, and our button's look and SDL's own input
// cases, on the offscreen driver; what a click is lives in the backend contract.
#include <gtest/gtest.h>

#include <vector>

#include "app/form1_layout.h"
#include "app/tarvo1.h"
#include "platform/forms/button.h"
#include "tests/support/sdl_forms.h"

namespace {

using testsupport::TSdlFormsTest;

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Face = 0xD4D0C8;
// Right and Bottom are exclusive, so the button is 97 by 33 pixels and its last pixel is (112,
// 40).
constexpr TRect ButtonRect{16, 8, 113, 41};

// The main form's layout, whose button's clicks are counted.
class TButtonTest : public TSdlFormsTest {
 protected:
  // The handler is in place before the form is shown, and id_ is read only after Show. The tests
  // put id_ in the events they push, which is how an event finds this form.
  void SetUp() override {
    ReadForm1Layout(form_, button_);
    button_.OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, &button_);
      ++clicks_;
    };
    form_.Show();
    id_ = WindowId(form_);
  }
  // Copies the button's 97 x 33 pixels row by row, so two looks can be compared whole with one ==.
  std::vector<std::uint32_t> ButtonPixels() const {
    std::vector<std::uint32_t> pixels;
    for (int y = ButtonRect.Top; y < ButtonRect.Bottom; ++y)
      for (int x = ButtonRect.Left; x < ButtonRect.Right; ++x) pixels.push_back(Pixel(form_, x, y));
    return pixels;
  }

  TForm form_;
  // Built on form_, so it must stay declared after it: members are destroyed in reverse order, and
  // the button goes first.
  TButton button_{form_};
  Uint32 id_ = 0;
  int clicks_ = 0;
};

TEST_F(TSdlFormsTest, MainWindowOpensWhiteWithTheButtonAtItsPlace) {
  TForm1 form;
  form.Show();
  const TSurface surface = Surface(form);
  // No window manager here: the client area the designed frame leaves.
  ASSERT_EQ(surface.Width, 680);
  ASSERT_EQ(surface.Height, 441);
  EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(WindowId(form))), "Vue");
  int outsideWrong = 0;
  int dark = 0;
  // Starts empty, and the height check relies on Union ignoring an empty rectangle: counting its
  // corner at (0, 0) would make the height at least 15, over the limit of 13.
  TRect text;  // the bounding box of the caption's dark pixels
  for (int y = 0; y < surface.Height; ++y) {
    for (int x = 0; x < surface.Width; ++x) {
      const std::uint32_t pixel = surface.Row(y)[x];
      // Inside the button, black counts as caption only 6 pixels or more from each edge (16 + 6 =
      // 22, 41 - 6 = 35), which leaves out the black frame and the focus dots 4 pixels in.
      if (!ButtonRect.Contains(x, y)) {
        outsideWrong += pixel != White;
      } else if (pixel == Black && TRect{22, 14, 107, 35}.Contains(x, y)) {  // inside the focus dots
        ++dark;
        // A pixel is a 1 x 1 rectangle here because the far edges are exclusive.
        text = text.Union({x, y, x + 1, y + 1});
      }
    }
  }
  EXPECT_EQ(outsideWrong, 0);
  // The caption, centred (within a pixel of rounding) and 11-pixel type.
  EXPECT_GT(dark, 40);
  // The button's centre is (64.5, 24.5), so the caption's may lie from 63 to 66 across and from 22
  // to 27 down.
  EXPECT_NEAR((text.Left + text.Right) / 2.0, (ButtonRect.Left + ButtonRect.Right) / 2.0, 1.5);
  EXPECT_NEAR((text.Top + text.Bottom) / 2.0, (ButtonRect.Top + ButtonRect.Bottom) / 2.0, 2.5);
  EXPECT_GE(text.Height(), 7);
  EXPECT_LE(text.Height(), 13);
}

TEST_F(TButtonTest, DrawsRaisedWithDefaultFrameAndFocusDots) {
  struct TCase {
    int x, y;
    std::uint32_t rgb;
    const char* what;
  };
  // The points at y = 20 step inwards from either side, clear of the corners: frame at 16, outer
  // bevel at 17, inner bevel at 18.
  const TCase cases[] = {
      {16, 8, Black, "default frame, top-left"},   {112, 40, Black, "default frame, bottom-right"},
      {17, 20, White, "raised: light left edge"},  {111, 20, 0x404040, "raised: dark right edge"},
      {18, 20, Face, "inner bevel light"},         {110, 20, 0x808080, "inner bevel shadow"},
      {20, 12, Black, "focus dot"},                {21, 12, Face, "gap between focus dots"},
      {23, 20, Face, "face"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pixel(form_, c.x, c.y), c.rgb) << c.what;
}

TEST_F(TButtonTest, ShowsPressedOnlyWhileTheMouseHoldsItInside) {
  const auto released = ButtonPixels();
  // Messages are processed after each event, because the look between two events is what is
  // checked. Pixel (17, 20), on the outer bevel, tells the states apart: white when raised,
  // 0x808080 when sunken.
  Mouse(id_, SDL_MOUSEBUTTONDOWN, 50, 20);
  Application.ProcessMessages();
  EXPECT_EQ(Pixel(form_, 17, 20), 0x808080u) << "sunken: shadow where the light edge was";
  // (200, 200) is off the button but still inside the window's client area.
  Mouse(id_, SDL_MOUSEMOTION, 200, 200);
  Application.ProcessMessages();
  EXPECT_EQ(ButtonPixels(), released) << "dragged out: drawn released";
  Mouse(id_, SDL_MOUSEMOTION, 60, 30);
  Application.ProcessMessages();
  EXPECT_EQ(Pixel(form_, 17, 20), 0x808080u) << "back in: pressed again";
  Mouse(id_, SDL_MOUSEBUTTONUP, 60, 30);
  Application.ProcessMessages();
  EXPECT_EQ(ButtonPixels(), released);
  EXPECT_EQ(clicks_, 1);
}

TEST_F(TButtonTest, ClicksForAnotherWindowOrButtonDoNotPressIt) {
  // The point lies on the button, so only the window id can keep this click from counting.
  Click(id_ + 1000, 60, 24);
  SDL_Event right{};
  right.type = SDL_MOUSEBUTTONDOWN;
  right.button = {SDL_MOUSEBUTTONDOWN, 0, id_, 0, SDL_BUTTON_RIGHT, SDL_PRESSED, 1, 0, 60, 24};
  Push(right);
  right.type = right.button.type = SDL_MOUSEBUTTONUP;
  right.button.state = SDL_RELEASED;
  Push(right);
  Application.ProcessMessages();
  EXPECT_EQ(clicks_, 0);
}

// What Space and Enter do is the backend contract's; here, how it looks and
// what SDL's key repeats do.
TEST_F(TButtonTest, HeldSpaceLooksPressedAndKeyRepeatsAddNoPresses) {
  const auto released = ButtonPixels();
  Key(id_, SDL_KEYDOWN, SDLK_SPACE);
  Key(id_, SDL_KEYDOWN, SDLK_SPACE, true);
  Application.ProcessMessages();
  EXPECT_EQ(clicks_, 0);
  EXPECT_EQ(Pixel(form_, 17, 20), 0x808080u) << "held Space shows pressed";
  Key(id_, SDL_KEYUP, SDLK_SPACE);
  Application.ProcessMessages();
  EXPECT_EQ(clicks_, 1) << "the repeat added none";
  EXPECT_EQ(ButtonPixels(), released);

  // Enter clicks on the key going down, where Space waited for its release. The count runs on from
  // Space's 1: Enter makes 2, its repeat adds nothing, keypad Enter makes 3.
  Key(id_, SDL_KEYDOWN, SDLK_RETURN);
  Key(id_, SDL_KEYDOWN, SDLK_RETURN, true);
  Key(id_, SDL_KEYUP, SDLK_RETURN);
  Key(id_, SDL_KEYDOWN, SDLK_KP_ENTER);
  Application.ProcessMessages();
  EXPECT_EQ(clicks_, 3) << "Enter and keypad Enter, not Enter's repeat";
}

TEST_F(TButtonTest, KeysWithNoFocusedWindowReachTheOnlyWindow) {
  // Window id 0 is what SDL reports when no window has the keyboard focus.
  Key(0, SDL_KEYDOWN, SDLK_RETURN);
  Application.ProcessMessages();
  EXPECT_EQ(clicks_, 1);
}

}  // namespace
