// The error box's arithmetic: icon and text side by side in a band, centred
// on each other, the OK button centred below, margins all round.
#include "platform/classic/message_box_layout.h"

#include <algorithm>

#include "platform/classic/error_icon.h"
#include "platform/classic/word_wrap.h"

namespace {

// In the layout's pixels.
constexpr int Margin = 12;
constexpr int MaxTextWidth = 360;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;

}  // namespace

TMessageBoxLayout LayOutMessageBox(const std::string& text, const std::function<int(const std::string&)>& textWidth,
                                   int lineHeight, const TDensity& density) {
  const int margin = density.Scale(Margin);
  const int iconSize = density.Scale(ErrorIconSize);
  const int buttonWidth = density.Scale(ButtonWidth);
  const int buttonHeight = density.Scale(ButtonHeight);
  TMessageBoxLayout layout;
  // Wrapping comes first, because the text's height, the band and the box's width all follow from
  // the finished lines.
  layout.Lines = WrapText(text, density.Scale(MaxTextWidth), textWidth);
  int widest = 0;
  for (const auto& line : layout.Lines) widest = std::max(widest, textWidth(line));
  const int textHeight = static_cast<int>(layout.Lines.size()) * lineHeight;
  const int bandHeight = std::max(iconSize, textHeight);
  const int textLeft = margin + iconSize + margin;
  const int textTop = margin + (bandHeight - textHeight) / 2;
  layout.Icon = {margin, margin, margin + iconSize, margin + iconSize};
  int top = textTop;
  for (const auto& line : layout.Lines) {
    layout.LineRects.push_back({textLeft, top, textLeft + textWidth(line), top + lineHeight});
    // Union skips empty rectangles, so the all-zero start does not pull Text to the origin.
    layout.Text = layout.Text.Union(layout.LineRects.back());
    top += lineHeight;
  }

  // The text side ends in one and a half margins. Unscaled, a widest line of 100 gives 56 + 100 +
  // 12 + 6 = 174; very short text falls back to the button's 75 + 24 = 99.
  layout.Width = std::max(textLeft + widest + margin + margin / 2, buttonWidth + 2 * margin);
  layout.Height = margin + bandHeight + margin + buttonHeight + margin;
  const int buttonLeft = (layout.Width - buttonWidth) / 2;
  const int buttonTop = layout.Height - margin - buttonHeight;
  layout.Button = {buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};
  return layout;
}
