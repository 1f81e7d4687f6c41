// The error box's window, painting and input; its layout is message_box_layout's
// and the loop that runs it the backend's.
#include "platform/sdl/sdl_message_box.h"

#include <cstdio>

#include "platform/classic/classic_colors.h"
#include "platform/classic/error_icon.h"
#include "platform/forms/layout_scaling.h"
#include "platform/sdl/sdl_font_cache.h"
#include "platform/sdl/wayland/wayland_window_of.h"
#include "platform/sdl/x11/x11_dialog.h"
#include "platform/sdl/x11/x11_window_of.h"

// Everything is set up in the constructor: the text is measured and wrapped, a window of exactly
// the resulting size is made, the button is added and focused, and the box is shown and tied to
// its owner. Afterwards input comes through HandleInput; Escape or the button only sets done_,
// which Done reports, and the window stays until the object is destroyed. font_ has to be
// initialised before layout_, whose measuring uses it, and Paint later draws from both.
TSdlMessageBox::TSdlMessageBox(TSdlWindowList& windows, TSdlFontCache& fonts, TA11yActionQueue& actions,
                               TWaylandConnection& wayland, TSdlWindow* owner, const std::string& title,
                               const std::string& text, const TDensity& density)
    : font_(fonts.For(ScaledFont(TFont{}, density))),
      layout_(LayOutMessageBox(text, [&](const std::string& line) { return font_.TextWidth(line); },
                               font_.LineHeight(), density)) {
  TWindowParams params;
  params.Width = layout_.Width;
  params.Height = layout_.Height;
  params.PixelsPerInch = density.Screen();
  params.Caption = title;
  params.Color = clBtnFace;
  if (owner) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(owner->Native(), &x, &y);
    SDL_GetWindowSizeInPixels(owner->Native(), &width, &height);
    // The position is in units but the sizes are in pixels, so only the position is scaled. At
    // scale 2, an owner at x 100 and 800 pixels wide puts a 300 pixel box at 200 + 250 = 450. A
    // box larger than its owner gets a negative offset and overhangs it evenly.
    params.Left = x * owner->PixelsPerUnit() + (width - params.Width) / 2;
    params.Top = y * owner->PixelsPerUnit() + (height - params.Height) / 2;
  } else {
    params.Left = params.Top = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  }
  window_ = std::make_unique<TSdlWindow>(windows, fonts, actions, params, TSdlWindow::geClient, TSdlWindow::roAlert);
  label_ = std::make_unique<TA11yLabel>(text, window_->Accessible(), layout_.Text);
  MarkX11Dialog(window_->Native(), owner ? owner->Native() : nullptr);
  // The program's icon, as the owner shows it.
  if (owner && owner->Icon()) SDL_SetWindowIcon(window_->Native(), owner->Icon());
  // Set before Show, whose repaint calls it after filling the background and drawing the button.
  window_->SetPainter([this](const TSurface& surface) { Paint(surface); });

  TButtonParams ok;
  ok.Bounds = layout_.Button;
  ok.Caption = "OK";
  ok.OnPress = [this] { Dismiss(); };
  ok_ = window_->AddButton(ok);
  // The window passes keys only to its focused button; with none they would be dropped.
  ok_->SetFocus();

  window_->Show();
  if (owner) ParentTo(*owner, wayland);
  if (!ActivateX11Window(window_->Native(), owner ? owner->Native() : nullptr)) {
    SDL_RaiseWindow(window_->Native());
    SDL_SetWindowInputFocus(window_->Native());
  }
}

// A refusal is reported, not thrown: the box stays usable though unattached.
void TSdlMessageBox::ParentTo(TSdlWindow& owner, TWaylandConnection& wayland) {
  // Only once shown has the box a Wayland toplevel to give a parent to; on
  // X11 the hint was set before the map as well, for the manager's first look.
  if (SDL_SetWindowModalFor(window_->Native(), owner.Native()) != 0 && (IsX11() || IsWayland()))
    std::fprintf(stderr, "the error box is not attached to its window: %s\n", SDL_GetError());
  modal_ = wayland.MarkModal(window_->Native());
}

// Escape is taken before the window sees it, so the button never gets that key press.
void TSdlMessageBox::HandleInput(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
    Dismiss();
    return;
  }
  window_->HandleInput(event);
}

// Lines and LineRects are parallel, one rectangle for each wrapped line.
void TSdlMessageBox::Paint(const TSurface& surface) const {
  const TRect all{0, 0, surface.Width, surface.Height};
  PaintErrorIcon(surface, layout_.Icon.Left, layout_.Icon.Top, all, static_cast<int>(layout_.Icon.Width()));
  for (std::size_t i = 0; i < layout_.Lines.size(); ++i)
    font_.DrawText(surface, layout_.LineRects[i].Left, layout_.LineRects[i].Top, layout_.Lines[i],
                   ColorToRgb(clWindowText), all);
}
