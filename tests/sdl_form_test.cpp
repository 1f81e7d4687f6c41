// The main form on the SDL backend: a dance drawn through its canvas, and
// resizing; repaints and the loop's end are the backend contract's.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tarvo1.h"
#include "dance/play_dance.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sdl_forms.h"

namespace {

using testsupport::TCurrentScratchFolder;
using testsupport::TSdlFormsTest;

// The tests draw through the main form's canvas and read the window's pixels back. SetUp loads the
// sample picture, shows the form and keeps the button's pixels as they look before any drawing.
// Later checks compare the window with the picture's own scan lines, and the button's area with
// that kept copy.
constexpr TRect ButtonRect{16, 8, 113, 41};

class TMainFormTest : public TSdlFormsTest {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(DANSE_SAMPLE_PICTURE, "mademoiselle.bmp");
    picture_.LoadFromFile("mademoiselle.bmp");
    form_.Show();
    id_ = WindowId(form_);
    // Has to follow Show and precede any drawing, since the tests take these pixels as the
    // untouched button.
    button_ = Region(ButtonRect);
  }
  std::vector<std::uint32_t> Region(const TRect& rect) const {
    std::vector<std::uint32_t> pixels;
    for (int y = rect.Top; y < rect.Bottom; ++y)
      for (int x = rect.Left; x < rect.Right; ++x) pixels.push_back(Pixel(form_, x, y));
    return pixels;
  }
  int NonWhite() const {
    const TSurface surface = Surface(form_);
    int count = 0;
    for (int y = 0; y < surface.Height; ++y)
      for (int x = 0; x < surface.Width; ++x) count += surface.Row(y)[x] != 0xFFFFFF;
    return count;
  }
  // Declared first, so it is built before the picture and the form and destroyed after them.
  TCurrentScratchFolder folder_{"danse-sdl-form"};
  TBitmap picture_;
  TForm1 form_;
  Uint32 id_ = 0;
  std::vector<std::uint32_t> button_;
};

TEST_F(TMainFormTest, ADanceDrawsOnTheWindowAndNeverOnTheButton) {
  int pauses = 0;
  auto half = [] { return 0.5; };
  // A constant random source makes each run the same, and the pause callback serves as the place
  // to inspect every frame.
  TDanceDrivers drivers{[] {}, TRandomSource(half), [&](std::int64_t) {
                          if (pauses++ == 0) {
                            // The opening placement, alone, at its natural size at (100, 100).
                            EXPECT_EQ(Pixel(form_, 100, 100), picture_.ScanLine(0)[0]);
                            // The offset is (100, 100), so window pixel (399, 300) is column 299
                            // of row 200 in the picture.
                            EXPECT_EQ(Pixel(form_, 399, 300), picture_.ScanLine(200)[299]);
                            EXPECT_EQ(Pixel(form_, 99, 100), 0xFFFFFFu);
                            EXPECT_EQ(Pixel(form_, 400, 100), 0xFFFFFFu);
                          }
                          // The count has already gone up here, so the first frame is reported as
                          // 1.
                          EXPECT_EQ(Region(ButtonRect), button_) << "before frame " << pauses;
                        }};
  PlayDance(form_.Canvas, drivers);
  EXPECT_EQ(pauses, 400);
  EXPECT_EQ(Region(ButtonRect), button_);
  // Stretched frames reach the window's right edge, far past the picture's own width.
  EXPECT_NE(Pixel(form_, 679, 300), 0xFFFFFFu);
}

TEST_F(TMainFormTest, ALargerWindowShowsMoreAndDrawingStaysInside) {
  form_.Canvas.Draw(600, 100, picture_);
  EXPECT_NE(Pixel(form_, 679, 100), 0xFFFFFFu);
  SDL_SetWindowSize(SDL_GetWindowFromID(id_), 900, 700);
  Application.ProcessMessages();
  ASSERT_EQ(Surface(form_).Width, 900);
  ASSERT_EQ(Surface(form_).Height, 700);
  // Only the button's own non-white pixels may remain, so the picture drawn before the resize must
  // be gone.
  EXPECT_EQ(NonWhite(), static_cast<int>(std::count_if(button_.begin(), button_.end(),
                                                       [](std::uint32_t p) { return p != 0xFFFFFF; })))
      << "resized: repainted bare";
  form_.Canvas.Draw(750, 500, picture_);  // cut off at the right and bottom edges
  // The last window pixel maps to column 899 - 750 = 149 and row 699 - 500 = 199: clipping cuts
  // the picture without shifting or scaling it.
  EXPECT_EQ(Pixel(form_, 899, 699), picture_.ScanLine(199)[149]);
  EXPECT_EQ(Pixel(form_, 749, 499), 0xFFFFFFu);
}

}  // namespace
