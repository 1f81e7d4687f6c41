// TSdlMessageBox: our own modal error box — title, a drawn error icon, the
// wrapped text and one focused "OK" button — over a main window.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classic/message_box_layout.h"
#include "platform/forms/backend.h"
#include "platform/sdl/sdl_font.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/wayland/wayland_connection.h"

class TSdlFontCache;
class TSdlWindowList;

class TSdlMessageBox {
 public:
  // Shows the box at once, centred on owner (which may be null) and modal
  // for it, laid out at density; its window joins windows, its text and
  // button take the default font from fonts, its button's action for readers
  // waits in actions, and on Wayland the compositor learns its modality
  // through wayland. The text is drawn, and is its accessible label's text,
  // what a screen reader speaks.
  TSdlMessageBox(TSdlWindowList& windows, TSdlFontCache& fonts, TA11yActionQueue& actions, TWaylandConnection& wayland,
                 TSdlWindow* owner, const std::string& title, const std::string& text, const TDensity& density);

  TSdlWindow& Window() { return *window_; }
  bool Done() const { return done_; }
  void Dismiss() { done_ = true; }
  // Keys wherever they were typed, and clicks on the box: Escape dismisses,
  // the rest goes to the OK button.
  void HandleInput(const SDL_Event& event);

 private:
  // Makes the shown box modal for owner, and says why when the system refuses.
  void ParentTo(TSdlWindow& owner, TWaylandConnection& wayland);
  void Paint(const TSurface& surface) const;

  const TSdlFont& font_;
  TMessageBoxLayout layout_;
  std::unique_ptr<TSdlWindow> window_;
  std::unique_ptr<TA11yLabel> label_;
  std::unique_ptr<TBackendButton> ok_;
  std::unique_ptr<TGtkModal> modal_;  // after window_: it goes first
  bool done_ = false;
};
