// Small pieces of the forms layer and the SDL backend that need no window:
// word wrapping, the icon reader, the colour table and the error icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <vector>

#include "app/danse_icon.h"
#include "platform/basics/exceptions.h"
#include "platform/classic/classic_colors.h"
#include "platform/classic/error_icon.h"
#include "platform/classic/word_wrap.h"
#include "platform/forms/icon.h"
#include "tests/support/test_surface.h"

namespace {

using testsupport::Background;
using testsupport::TTestSurface;

// Stands in for a font in which each character is one unit wide, so the widths in the cases below
// are simply numbers of characters.
int Chars(const std::string& text) { return static_cast<int>(text.size()); }

TEST(WrapText, BreaksAtSpacesToFitAndKeepsLongWordsWhole) {
  struct TCase {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // The width is inclusive: "Image bitmap" is 12 characters and still fits in 12. At 5, "bitmap"
  // and "incorrecte." are too long but stay whole on lines of their own. The double space leaves
  // neither an empty line nor a leading space, and an empty text gives no lines at all.
  const TCase cases[] = {
      {"Image bitmap incorrecte.", 100, {"Image bitmap incorrecte."}},
      {"Image bitmap incorrecte.", 12, {"Image bitmap", "incorrecte."}},
      {"Image bitmap incorrecte.", 5, {"Image", "bitmap", "incorrecte."}},
      {"un  deux", 3, {"un", "deux"}},
      {"ligne\nsuivante", 100, {"ligne", "suivante"}},
      {"", 10, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, c.width, Chars), c.lines) << c.text << " / " << c.width;
}

TEST(IconFromXpm, ReadsTheProgramsIcon) {
  const TBitmap icon = IconFromXpm(DanseIcon);
  // Asserted, not just expected, because the rows read below exist only if the size is right.
  ASSERT_EQ(icon.Width(), 32);
  ASSERT_EQ(icon.Height(), 32);
  EXPECT_EQ(icon.ScanLine(0)[0], 0x40348Cu);  // the border
  EXPECT_EQ(icon.ScanLine(16)[1], 0x282060u);  // the background
}

TEST(IconFromXpm, ReadsColoursInEitherCase) {
  // The header gives width, height, number of colours and characters per pixel. The second colour
  // is set off by a tab and two spaces, so the reader must accept any such run of blanks as a
  // separator.
  const char* const xpm[] = {"2 1 2 1", "a c #a0B1c2", "b\tc  #FFffFF", "ab"};
  const TBitmap icon = IconFromXpm(xpm);
  EXPECT_EQ(icon.ScanLine(0)[0], 0xA0B1C2u);
  EXPECT_EQ(icon.ScanLine(0)[1], 0xFFFFFFu);
}

// In order: two characters per pixel, a pixel with no colour defined, a row shorter than the
// width, a colour given by name, a header of three numbers, five hex digits, a missing "c" key,
// and a width of 300.
TEST(IconFromXpm, RefusesWhatItCannotRead) {
  const char* const twoCharsPerPixel[] = {"1 1 1 2", "aa c #000000", "aa"};
  const char* const unknownColour[] = {"2 1 1 1", "a c #000000", "ab"};
  const char* const shortRow[] = {"2 1 1 1", "a c #000000", "a"};
  const char* const namedColour[] = {"1 1 1 1", "a c red", "a"};
  const char* const shortHeader[] = {"1 1 1", "a c #000000", "a"};
  const char* const shortColour[] = {"1 1 1 1", "a c #00000", "a"};
  const char* const noColourKey[] = {"1 1 1 1", "a #000000", "a"};
  const char* const tooWide[] = {"300 1 1 1", "a c #000000", "a"};
  for (const char* const* xpm :
       {twoCharsPerPixel, unknownColour, shortRow, namedColour, shortHeader, shortColour, noColourKey, tooWide})
    EXPECT_THROW(IconFromXpm(xpm), EInvalidGraphic) << xpm[0];
}

TEST(ColorToRgb, PlainColoursPassAndSystemColoursTakeTheClassicValues) {
  EXPECT_EQ(ColorToRgb(clHighlightText), 0xFFFFFFu);
  EXPECT_EQ(ColorToRgb(clWindowText), 0x000000u);
  EXPECT_EQ(ColorToRgb(clBtnFace), 0xD4D0C8u);
  // A plain colour comes back digit for digit, with no exchange of its red and blue bytes.
  EXPECT_EQ(ColorToRgb(0x123456), 0x123456u);
}

TEST(PaintErrorIcon, RedDiscWhiteCrossAndNothingOutside) {
  TTestSurface surface(40, 40);
  // The icon is 32 pixels a side with its corner at (4, 4), so the sums below are 4 plus a
  // position within the icon, whose centre is (16, 16).
  PaintErrorIcon(surface.Surface(), 4, 4, {0, 0, 40, 40});
  EXPECT_EQ(surface.At(4 + 16, 4 + 16), 0xFFFFFFu) << "cross at the centre";
  EXPECT_EQ(surface.At(4 + 10, 4 + 10), 0xFFFFFFu) << "along a diagonal";
  EXPECT_EQ(surface.At(4 + 16, 4 + 5), 0xE02020u) << "disc between the arms";
  EXPECT_EQ(surface.At(4, 4), Background) << "corner outside the disc";
  EXPECT_EQ(surface.At(3, 20), Background) << "left of the icon";
  EXPECT_TRUE(surface.GuardsIntact());
  // Clipped: nothing outside the clip.
  TTestSurface clipped(40, 40);
  // The clip's right edge, 20, is exclusive. Column 24 is past it yet only 4 pixels from the
  // icon's centre, so without clipping it would be painted.
  PaintErrorIcon(clipped.Surface(), 4, 4, {0, 0, 20, 40});
  EXPECT_EQ(clipped.At(4 + 20, 4 + 16), Background);
}

// Drawn afresh at twice the size, not doubled: the same shapes in proportion,
// with edges of their own (some 2 x 2 blocks of the double are split).
TEST(PaintErrorIcon, AtTwiceTheSizeTheSameShapesDrawnAfresh) {
  TTestSurface once(32, 32);
  PaintErrorIcon(once.Surface(), 0, 0, {0, 0, 32, 32});
  TTestSurface twice(64, 64);
  PaintErrorIcon(twice.Surface(), 0, 0, {0, 0, 64, 64}, 64);
  EXPECT_TRUE(twice.GuardsIntact());
  int same = 0;
  int split = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The four pixels that would all equal once.At(x, y) if the icon were merely doubled.
      const std::uint32_t block[] = {twice.At(2 * x, 2 * y), twice.At(2 * x + 1, 2 * y), twice.At(2 * x, 2 * y + 1),
                                     twice.At(2 * x + 1, 2 * y + 1)};
      same += std::count(std::begin(block), std::end(block), once.At(x, y));
      split += !(block[0] == block[1] && block[1] == block[2] && block[2] == block[3]);
    }
  // Plain doubling would give 4096 matches and no split blocks. The drawing must keep over nine
  // tenths of the matches, more than 3686, and still have over 20 blocks of mixed colour.
  EXPECT_GT(same, 4 * 32 * 32 * 9 / 10) << "mostly the 1x picture's colours where it has them";
  EXPECT_GT(split, 20) << "finer edges than the 1x icon doubled";
  EXPECT_EQ(twice.At(32, 32), 0xFFFFFFu) << "the cross at the centre";
  // Twice the point (16, 5) checked on the disc at the smaller size.
  EXPECT_EQ(twice.At(32, 10), 0xE02020u) << "the disc between the arms";
  EXPECT_EQ(twice.At(1, 1), Background);
}

}  // namespace
