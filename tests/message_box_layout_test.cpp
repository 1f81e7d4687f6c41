// The error box's layout without a window: sizes, icon, text lines and the OK
// button for short, wrapped, unbreakable, multi-line and empty texts, at 1x
// and on denser screens.
#include "platform/classic/message_box_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A font whose every character is 6 pixels wide and whose lines are 13 apart.
int SixPerChar(const std::string& text) { return 6 * static_cast<int>(text.size()); }
constexpr int LineHeight = 13;

TEST(LayOutMessageBox, PlacesIconTextAndButtonWithinTheBox) {
  struct TCase {
    const char* name;
    std::string text;
    int width, height;
    std::vector<TRect> lines;
    TRect button;
  };
  const TRect icon{12, 12, 44, 44};
  const TCase cases[] = {
      // One line, centred on the icon's height; the box as wide as the text needs.
      {"one line", "Image bitmap incorrecte.", 218, 91, {{56, 21, 200, 34}}, {71, 56, 146, 79}},
      // Lines taller together than the icon: the band grows and the text starts at the margin.
      {"wrapped to 360 pixels",
       std::string(50, 'a') + " " + std::string(50, 'b') + " " + std::string(20, 'c'),
       374,
       98,
       {{56, 12, 356, 25}, {56, 25, 356, 38}, {56, 38, 176, 51}},
       {149, 63, 224, 86}},
      // A word wider than the wrapping width keeps its line and widens the box.
      {"one unbreakable word", std::string(70, 'x'), 494, 91, {{56, 21, 476, 34}}, {209, 56, 284, 79}},
      {"a line break", "ligne\nsuivante", 122, 91, {{56, 15, 86, 28}, {56, 28, 104, 41}}, {23, 56, 98, 79}},
      // No text: still wide enough for the button with its margins.
      {"empty", "", 99, 91, {}, {12, 56, 87, 79}},
  };
  for (const auto& c : cases) {
    const TMessageBoxLayout layout = LayOutMessageBox(c.text, SixPerChar, LineHeight);
    EXPECT_EQ(layout.Width, c.width) << c.name;
    EXPECT_EQ(layout.Height, c.height) << c.name;
    EXPECT_EQ(layout.Icon, icon) << c.name;
    EXPECT_EQ(layout.LineRects, c.lines) << c.name;
    TRect text;
    for (const TRect& line : c.lines) text = text.Union(line);
    EXPECT_EQ(layout.Text, text) << c.name;
    EXPECT_EQ(layout.Lines.size(), c.lines.size()) << c.name;
    EXPECT_EQ(layout.Button, c.button) << c.name;
  }
}

// On a denser screen the margins, icon, wrapping width and button are
// scaled; the text's own measures come from the font at its scaled height
// (here 12 pixels a character, lines 26 apart at 2x; 9 and 20 at 1.5x).
TEST(LayOutMessageBox, OnADenserScreenTheClassicMeasuresAreScaled) {
  struct TCase {
    int pixelsPerInch;
    int perChar, lineHeight;
    int width, height;
    TRect icon, line, button;
  };
  const TCase cases[] = {
      {192, 12, 26, 436, 182, {24, 24, 88, 88}, {112, 43, 400, 69}, {143, 112, 293, 158}},
      {144, 9, 20, 327, 137, {18, 18, 66, 66}, {84, 32, 300, 52}, {107, 84, 220, 119}},
  };
  for (const auto& c : cases) {
    const auto measure = [&c](const std::string& text) { return c.perChar * static_cast<int>(text.size()); };
    const TMessageBoxLayout layout =
        LayOutMessageBox("Image bitmap incorrecte.", measure, c.lineHeight, TDensity(c.pixelsPerInch, 96));
    EXPECT_EQ(layout.Width, c.width) << c.pixelsPerInch;
    EXPECT_EQ(layout.Height, c.height) << c.pixelsPerInch;
    EXPECT_EQ(layout.Icon, c.icon) << c.pixelsPerInch;
    EXPECT_EQ(layout.LineRects, std::vector<TRect>{c.line}) << c.pixelsPerInch;
    EXPECT_EQ(layout.Button, c.button) << c.pixelsPerInch;
  }
  // Wrapped at 720 pixels at 2x, as at 360 at 1x: the same words on each line.
  const std::string text = std::string(50, 'a') + " " + std::string(50, 'b') + " " + std::string(20, 'c');
  const auto twice = [](const std::string& t) { return 12 * static_cast<int>(t.size()); };
  EXPECT_EQ(LayOutMessageBox(text, twice, 26, TDensity(192, 96)).Lines, LayOutMessageBox(text, SixPerChar, 13).Lines);
}

}  // namespace
