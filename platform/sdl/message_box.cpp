// Layout and behaviour of the error box; the loop that runs it is the backend's.
#include "platform/sdl/message_box.h"

#include <algorithm>

#include "platform/sdl/error_icon.h"
#include "platform/sdl/sdl_font_cache.h"
#include "platform/sdl/system_colors.h"
#include "platform/sdl/word_wrap.h"
#include "platform/sdl/x11_dialog.h"

namespace {

constexpr int Margin = 12;
constexpr int MaxTextWidth = 360;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;

}  // namespace

TSdlMessageBox::TSdlMessageBox(TSdlWindowList& windows, TSdlFontCache& fonts, TSdlWindow* owner,
                               const std::string& title, const std::string& text)
    : text_(text), font_(fonts.For(TFont{})) {
  // Wrapping measures with the same font that Paint draws with, so the widest wrapped line gives
  // the true width of the text block.
  lines_ = WrapText(text, MaxTextWidth, [&](const std::string& line) { return font_.TextWidth(line); });
  int textWidth = 0;
  for (const auto& line : lines_) textWidth = std::max(textWidth, font_.TextWidth(line));
  const int textHeight = static_cast<int>(lines_.size()) * font_.LineHeight();
  // The band is as tall as the taller of icon and text. Text shorter than the icon is centred
  // beside it: 20 pixels shorter starts 10 lower.
  const int bandHeight = std::max(ErrorIconSize, textHeight);
  const int textLeft = Margin + ErrorIconSize + Margin;
  const int textTop = Margin + (bandHeight - textHeight) / 2;
  textRect_ = {textLeft, textTop, textLeft + textWidth, textTop + textHeight};

  TWindowParams params;
  // The text's right edge gets 18 pixels of space, and the box is never narrower than 99 (75 + 2 *
  // 12), so the button keeps its margins.
  params.Width = std::max(textLeft + textWidth + Margin + Margin / 2, ButtonWidth + 2 * Margin);
  params.Height = Margin + bandHeight + Margin + ButtonHeight + Margin;
  params.Caption = title;
  params.Color = clBtnFace;
  if (owner) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(owner->Native(), &x, &y);
    SDL_GetWindowSize(owner->Native(), &width, &height);
    // An owner at x 100 and 800 wide puts a 300-wide box at 100 + 250 = 350. A box wider than its
    // owner overhangs it equally on both sides.
    params.Left = x + (width - params.Width) / 2;
    params.Top = y + (height - params.Height) / 2;
  } else {
    params.Left = params.Top = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  }
  window_ = std::make_unique<TSdlWindow>(windows, fonts, params, TSdlWindow::gClient, TSdlWindow::rAlert);
  // SDL keeps only the pointer, so text_ must stay in place and unchanged in address while the
  // window exists. The painter's captured this ties the box to its address too.
  SDL_SetWindowData(window_->Native(), TextDataName, &text_);
  label_ = std::make_unique<TA11yLabel>(text_, window_->Accessible(), textRect_);
  MarkX11Dialog(window_->Native());
  window_->SetPainter([this](const TSurface& surface) { Paint(surface); });

  TButtonParams ok;
  const int buttonLeft = (params.Width - ButtonWidth) / 2;
  const int buttonTop = params.Height - Margin - ButtonHeight;
  ok.Bounds = {buttonLeft, buttonTop, buttonLeft + ButtonWidth, buttonTop + ButtonHeight};
  ok.Caption = "OK";
  // A click only sets the done flag. The window lives on until the box itself is destroyed, so the
  // button is not torn down inside its own handler.
  ok.OnClick = [this] { Dismiss(); };
  ok_ = window_->AddButton(ok);
  ok_->SetFocus();

  if (owner) SDL_SetWindowModalFor(window_->Native(), owner->Native());
  window_->Show();
  // Without a window manager nobody else gives the box the focus.
  SDL_RaiseWindow(window_->Native());
  // This has to follow Show, because X refuses the input focus to a window that is not yet
  // viewable.
  SDL_SetWindowInputFocus(window_->Native());
}

void TSdlMessageBox::HandleInput(const SDL_Event& event) {
  // Escape is taken here before the window sees it. Repeats do no harm, since Dismiss only sets a
  // flag.
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
    Dismiss();
    return;
  }
  window_->HandleInput(event);
}

void TSdlMessageBox::Paint(const TSurface& surface) const {
  const TRect all{0, 0, surface.Width, surface.Height};
  PaintErrorIcon(surface, Margin, Margin, all);
  int y = textRect_.Top;
  for (const auto& line : lines_) {
    font_.DrawText(surface, textRect_.Left, y, line, ColorToRgb(clWindowText), all);
    y += font_.LineHeight();
  }
}
