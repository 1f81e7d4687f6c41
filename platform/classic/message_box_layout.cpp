// The error box's arithmetic: icon and text side by side in a band, centred
// on each other, the OK button centred below, margins all round.
#include "platform/classic/message_box_layout.h"

#include <algorithm>

#include "platform/classic/error_icon.h"
#include "platform/classic/word_wrap.h"

namespace {

constexpr int Margin = 12;
constexpr int MaxTextWidth = 360;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;

}  // namespace

TMessageBoxLayout LayOutMessageBox(const std::string& text, const std::function<int(const std::string&)>& textWidth,
                                   int lineHeight) {
  TMessageBoxLayout layout;
  layout.Lines = WrapText(text, MaxTextWidth, textWidth);
  int widest = 0;
  for (const auto& line : layout.Lines) widest = std::max(widest, textWidth(line));
  const int textHeight = static_cast<int>(layout.Lines.size()) * lineHeight;
  const int bandHeight = std::max(ErrorIconSize, textHeight);
  const int textLeft = Margin + ErrorIconSize + Margin;
  const int textTop = Margin + (bandHeight - textHeight) / 2;
  layout.Icon = {Margin, Margin, Margin + ErrorIconSize, Margin + ErrorIconSize};
  int top = textTop;
  for (const auto& line : layout.Lines) {
    layout.LineRects.push_back({textLeft, top, textLeft + textWidth(line), top + lineHeight});
    layout.Text = layout.Text.Union(layout.LineRects.back());
    top += lineHeight;
  }

  layout.Width = std::max(textLeft + widest + Margin + Margin / 2, ButtonWidth + 2 * Margin);
  layout.Height = Margin + bandHeight + Margin + ButtonHeight + Margin;
  const int buttonLeft = (layout.Width - ButtonWidth) / 2;
  const int buttonTop = layout.Height - Margin - ButtonHeight;
  layout.Button = {buttonLeft, buttonTop, buttonLeft + ButtonWidth, buttonTop + ButtonHeight};
  return layout;
}
