// The SDL backend on a denser screen (offscreen driver): the main form's
// window, button and caption at the screen's pixels, the dance's picture in
// blocks of its own colours, and the error box laid out at the same density.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "app/tarvo1.h"
#include "dance/play_dance.h"
#include "platform/forms/application.h"
#include "platform/sdl/sdl_font_cache.h"
#include "platform/sdl/sdl_message_box.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sdl_backend_at.h"
#include "tests/support/sdl_forms.h"

namespace {

using testsupport::TCurrentScratchFolder;
using testsupport::TSdlBackendAt;

// The application's backend, one for the program: its screen's density is
// the test's to choose.
TSdlBackendAt& Backend() {
  static TSdlBackendAt* backend = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto made = std::make_unique<TSdlBackendAt>(96);
    TSdlBackendAt* kept = made.get();
    Application.Initialize(std::move(made));
    return kept;
  }();
  return *backend;
}

// The main form, its window made on a screen of the given density.
class TDenseForm {
 public:
  explicit TDenseForm(int pixelsPerInch) {
    Backend().SetPixelsPerInch(pixelsPerInch);
    form_ = std::make_unique<TForm1>();
    form_->Show();
  }
  TForm1& Form() { return *form_; }
  TSurface Surface() const { return form_->Handle()->ClientSurface(); }
  std::uint32_t Pixel(int x, int y) const { return Surface().Row(y)[x]; }
  // The pixels of a rectangle of the surface, row by row.
  std::vector<std::uint32_t> Region(const TRect& rect) const {
    std::vector<std::uint32_t> pixels;
    for (int y = rect.Top; y < rect.Bottom; ++y)
      for (int x = rect.Left; x < rect.Right; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }

 private:
  std::unique_ptr<TForm1> form_;
};

using TSdlDensity = testing::TestWithParam<int>;

TEST_P(TSdlDensity, TheWindowAndTheButtonAreTheLayoutsAtTheScreensPixels) {
  TDenseForm dense(GetParam());
  const TDensity& density = dense.Form().Density();
  ASSERT_EQ(density.Screen(), GetParam());
  // With no window manager the frame is the layout's, scaled.
  EXPECT_EQ(dense.Surface().Width, density.Scale(696) - density.Scale(8) - density.Scale(8));
  EXPECT_EQ(dense.Surface().Height, density.Scale(480) - density.Scale(31) - density.Scale(8));
  const TRect button = density.Scale(TRect{16, 8, 113, 41});
  EXPECT_EQ(dense.Pixel(button.Left, button.Top), 0x000000u) << "the default button's black frame";
  EXPECT_EQ(dense.Pixel(button.Right - 1, button.Bottom - 1), 0x000000u);
  EXPECT_EQ(dense.Pixel(button.Left - 1, button.Top), 0xFFFFFFu);
  EXPECT_EQ(dense.Pixel(button.Right, button.Bottom), 0xFFFFFFu);
  // The classic lines as wide as a layout pixel: black, then white highlight.
  const int line = density.Scale(1);
  EXPECT_EQ(dense.Pixel(button.Left + line - 1, button.Top + 10), 0x000000u);
  EXPECT_EQ(dense.Pixel(button.Left + line, button.Top + 10), 0xFFFFFFu);
}

// The opening placement fills the scaled edges of its layout rectangle, the
// picture sampled at each screen pixel's centre (at 2x each picture pixel a
// 2 x 2 block; at 1.5x columns of 1 and 2), with the picture's own colours
// only; the stretched frames likewise show only the picture's colours.
TEST_P(TSdlDensity, TheDanceDrawsThePictureAtTheScreensPixelsInItsOwnColours) {
  TCurrentScratchFolder folder("danse-sdl-density");
  std::filesystem::copy_file(DANSE_SAMPLE_PICTURE, "mademoiselle.bmp");
  TBitmap picture;
  picture.LoadFromFile("mademoiselle.bmp");
  std::set<std::uint32_t> colours;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) colours.insert(picture.ScanLine(y)[x]);
  colours.insert(0xFFFFFF);  // the background where nothing was drawn yet

  TDenseForm dense(GetParam());
  const TDensity& density = dense.Form().Density();
  const TSurface surface = dense.Surface();
  const int left = density.Scale(100);
  const int top = density.Scale(100);
  const int width = density.Scale(100 + picture.Width()) - left;
  const int height = density.Scale(100 + picture.Height()) - top;
  if (GetParam() == 192) {
    ASSERT_EQ(width, 2 * picture.Width());
  }
  int pauses = 0;
  int foreign = 0;
  TDanceDrivers drivers{[] {}, TRandomSource([] { return 0.5; }), [&](std::int64_t) {
                          if (pauses++ != 0) return;
                          EXPECT_EQ(surface.Row(top)[left - 1], 0xFFFFFFu);
                          EXPECT_EQ(surface.Row(top - 1)[left], 0xFFFFFFu);
                          for (int y = top; y < surface.Height && y < top + height; y += 3)
                            for (int x = left; x < surface.Width && x < left + width; x += 2) {
                              const int u = (2 * (x - left) + 1) * picture.Width() / (2 * width);
                              const int v = (2 * (y - top) + 1) * picture.Height() / (2 * height);
                              ASSERT_EQ(surface.Row(y)[x], picture.ScanLine(v)[u]) << x << ", " << y;
                            }
                        }};
  PlayDance(dense.Form().Canvas, drivers);
  ASSERT_EQ(pauses, 400);
  const TRect button = density.Scale(TRect{16, 8, 113, 41});
  for (int y = 0; y < surface.Height; ++y)
    for (int x = 0; x < surface.Width; ++x)
      if (!button.Contains(x, y)) foreign += colours.count(surface.Row(y)[x]) == 0;
  EXPECT_EQ(foreign, 0) << "pixels of no colour of the picture's: a blur";
  EXPECT_NE(dense.Pixel(surface.Width - 1, density.Scale(300)), 0xFFFFFFu) << "frames reach the right edge";
}

INSTANTIATE_TEST_SUITE_P(Screens, TSdlDensity, testing::Values(144, 192),
                         [](const auto& info) { return std::to_string(info.param) + "PixelsPerInch"; });

// The caption at 2x is drawn with the font at twice its height, not the 1x
// caption doubled: the two differ, though both are as wide as the button needs.
TEST(SdlDensity, TheCaptionIsDrawnAtTheScreensResolutionNotDoubled) {
  const TRect once{16, 8, 113, 41};
  std::vector<std::uint32_t> doubled;
  {
    TDenseForm plain(96);
    for (int y = once.Top; y < once.Bottom; ++y)
      for (int dy = 0; dy < 2; ++dy)
        for (int x = once.Left; x < once.Right; ++x)
          for (int dx = 0; dx < 2; ++dx) doubled.push_back(plain.Pixel(x, y));
  }
  TDenseForm dense(192);
  const std::vector<std::uint32_t> twice = dense.Region({32, 16, 226, 82});
  ASSERT_EQ(twice.size(), doubled.size());
  int differ = 0;
  int dark = 0;
  for (std::size_t i = 0; i < twice.size(); ++i) {
    differ += twice[i] != doubled[i];
    dark += twice[i] == 0x000000;
  }
  EXPECT_GT(differ, 100) << "the caption's strokes are not the 1x ones doubled";
  EXPECT_GT(dark, 4 * 97 + 4 * 33) << "the frame and the caption in black";
}

// The box on a 2x owner: twice the margins, icon, button and font; the
// icon drawn afresh at 64 pixels.
TEST(SdlDensity, TheErrorBoxIsLaidOutAtItsOwnersDensity) {
  TDenseForm owner(192);
  TSdlWindowList windows;
  TSdlFontCache fonts;
  TA11yActionQueue actions;
  auto* ownerWindow = static_cast<TSdlWindow*>(owner.Form().Handle());
  TWaylandConnection noWayland;
  TSdlMessageBox box(windows, fonts, actions, noWayland, ownerWindow, "danse", "Image bitmap incorrecte.",
                     ownerWindow->Density());
  const TSurface surface = box.Window().ClientSurface();
  EXPECT_EQ(surface.Row(24 + 32)[24 + 32], 0xFFFFFFu) << "the cross at the icon's centre";
  EXPECT_EQ(surface.Row(24 + 32)[24 + 8], 0xE02020u) << "the disc";
  EXPECT_EQ(surface.Row(22)[22], 0xD4D0C8u) << "the margin";
  // The OK button, 150 x 46, centred at the bottom, framed as the default one.
  const int okLeft = (surface.Width - 150) / 2;
  const int okTop = surface.Height - 24 - 46;
  EXPECT_EQ(surface.Row(okTop)[okLeft], 0u);
  EXPECT_EQ(surface.Row(okTop + 45)[okLeft + 149], 0u);
  EXPECT_EQ(surface.Row(okTop - 1)[okLeft], 0xD4D0C8u);
  // The text at 22 pixels: a line box of that font, right of the icon.
  int darkRows = 0;
  for (int y = 0; y < okTop; ++y) {
    bool isDark = false;
    for (int x = 112; x < surface.Width; ++x) isDark |= surface.Row(y)[x] == 0;
    darkRows += isDark;
  }
  EXPECT_GE(darkRows, 18) << "glyphs about 22 pixels high";
}

}  // namespace
