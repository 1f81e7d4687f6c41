// The SDL backend's text: the caption's face laid out and inked as the
// program has always shown it (widths, line heights and ink from the SDL_ttf
// rendering it replaced, DejaVu Sans, normal hinting, unsmoothed), and drawing
// that keeps to its clip and its surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sdl/sdl_font.h"
#include "tests/support/test_surface.h"

namespace {

using testsupport::Background;
using testsupport::TTestSurface;

constexpr std::uint32_t Ink = 0x000000;

// Where the font's name leads fontconfig here; the figures below are DejaVu Sans's.
bool FaceIsDejaVuSans() {
  return std::filesystem::path(MatchFontFile(TFont{}.Name)).filename() == "DejaVuSans.ttf";
}

struct TInked {
  long Pixels = 0;
  long SumX = 0;  // where they are, in the line box
  long SumY = 0;
};

TInked InkOf(const TTestSurface& surface) {
  TInked inked;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x)
      if (surface.At(x, y) == Ink) {
        ++inked.Pixels;
        inked.SumX += x;
        inked.SumY += y;
      }
  return inked;
}

struct TTextCase {
  int Height;
  const char* Text;
  int Width;
  TInked Inked;
};

// Figures read from SDL_ttf 2.20's TTF_SizeUTF8 and TTF_RenderUTF8_Solid on
// DejaVu Sans 2.37 with its hinting at TTF_HINTING_NORMAL: the caption at 1x
// and 2x, the box's words with accents, quotes and kerned pairs, and a byte
// that starts no UTF-8 character (drawn as U+FFFD).
const TTextCase TextCases[] = {
    {11, "Danses", 41, {101, 1909, 729}},
    {11, "Vue", 22, {47, 496, 339}},
    {11, "OK", 17, {40, 291, 254}},
    {11, "Entrée", 37, {90, 1558, 618}},
    {11, "Impossible d’ouvrir « mademoiselle.bmp ».", 247, {492, 58499, 3520}},
    {11, "AVAWAy", 50, {121, 2926, 824}},
    {11, "\xff", 12, {52, 255, 317}},
    {22, "Danses", 80, {404, 15525, 5614}},
    {22, "Vue", 43, {199, 4285, 2748}},
    {22, "OK", 32, {161, 2316, 1985}},
    {22, "Entrée", 74, {372, 13447, 5009}},
    {22, "Impossible d’ouvrir « mademoiselle.bmp ».", 471, {2041, 467878, 28512}},
    {22, "AVAWAy", 95, {493, 23134, 6579}},
    {22, "\xff", 23, {199, 2156, 2326}},
};

TEST(TSdlFontTest, TextIsLaidOutAndInkedAsTheProgramShowsIt) {
  if (!FaceIsDejaVuSans()) GTEST_SKIP() << "the font's name does not lead to DejaVu Sans here";
  for (const TTextCase& c : TextCases) {
    SCOPED_TRACE(std::to_string(c.Height) + " px \"" + c.Text + "\"");
    TFont font;
    font.Height = -c.Height;
    const TSdlFont face(font);
    EXPECT_EQ(face.LineHeight(), c.Height == 11 ? 13 : 26);
    EXPECT_EQ(face.TextWidth(c.Text), c.Width);
    TTestSurface surface(c.Width + 8, face.LineHeight() + 4);
    face.DrawText(surface.Surface(), 0, 0, c.Text, Ink, surface.Bounds());
    const TInked inked = InkOf(surface);
    EXPECT_EQ(inked.Pixels, c.Inked.Pixels);
    EXPECT_EQ(inked.SumX, c.Inked.SumX);
    EXPECT_EQ(inked.SumY, c.Inked.SumY);
    EXPECT_TRUE(surface.GuardsIntact());
  }
}

TEST(TSdlFontTest, EmptyTextHasNoWidthAndNoInk) {
  const TSdlFont face{TFont{}};
  TTestSurface surface(20, 20);
  face.DrawText(surface.Surface(), 2, 2, "", Ink, surface.Bounds());
  EXPECT_EQ(face.TextWidth(""), 0);
  EXPECT_EQ(InkOf(surface).Pixels, 0);
}

// Text hanging over the surface's edges, or over its clip, is cut there.
TEST(TSdlFontTest, DrawingKeepsToTheClipAndTheSurface) {
  const TSdlFont face{TFont{}};
  const std::string text = "Danses";
  const int width = face.TextWidth(text);
  const int height = face.LineHeight();
  struct TPlace {
    const char* What;
    int X;
    int Y;
    TRect Clip;  // in a surface of width x height
  };
  const TPlace places[] = {
      {"over the left and top edges", -width / 2, -height / 2, {0, 0, width, height}},
      {"over the right and bottom edges", width / 2, height / 2, {0, 0, width, height}},
      {"in a clip of its left half", 0, 0, {0, 0, width / 2, height}},
      {"in a clip of its lower half", 0, 0, {0, height / 2, width, height}},
      {"in a clip beyond the surface", 0, 0, {-10, -10, width + 10, height + 10}},
  };
  TTestSurface whole(width, height);
  face.DrawText(whole.Surface(), 0, 0, text, Ink, whole.Bounds());
  ASSERT_GT(InkOf(whole).Pixels, 0);
  for (const TPlace& place : places) {
    SCOPED_TRACE(place.What);
    TTestSurface surface(width, height);
    face.DrawText(surface.Surface(), place.X, place.Y, text, Ink, place.Clip);
    EXPECT_TRUE(surface.GuardsIntact());
    const TRect kept = IntersectRect(place.Clip, surface.Bounds());
    long inside = 0;
    long wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Every pixel is the whole line's, moved, or the background.
        const int fromX = x - place.X;
        const int fromY = y - place.Y;
        const bool inkedThere = whole.Bounds().Contains(fromX, fromY) && whole.At(fromX, fromY) == Ink;
        const std::uint32_t expected = kept.Contains(x, y) && inkedThere ? Ink : Background;
        wrong += surface.At(x, y) != expected;
        inside += expected == Ink;
      }
    EXPECT_EQ(wrong, 0) << "pixels not the whole line's, moved and clipped";
    EXPECT_GT(inside, 0);
  }
}

}  // namespace
