// TSdlMessageBox: our own modal error box — title, a drawn error icon, the
// wrapped text and one focused "OK" button — over a main window.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/sdl/message_box_layout.h"
#include "platform/sdl/sdl_font.h"
#include "platform/sdl/sdl_window.h"

class TSdlFontCache;
class TSdlWindowList;

class TSdlMessageBox {
 public:
  // The text is kept as the window's data "text", and is its accessible
  // label's text, what a screen reader speaks.
  static constexpr const char* TextDataName = "text";

  // Shows the box at once, centred on owner (which may be null); its window
  // joins windows, its text and button take the default font from fonts.
  TSdlMessageBox(TSdlWindowList& windows, TSdlFontCache& fonts, TSdlWindow* owner, const std::string& title,
                 const std::string& text);

  TSdlWindow& Window() { return *window_; }
  const std::vector<std::string>& Lines() const { return layout_.Lines; }
  bool Done() const { return done_; }
  void Dismiss() { done_ = true; }
  // Keys wherever they were typed, and clicks on the box: Escape dismisses,
  // the rest goes to the OK button.
  void HandleInput(const SDL_Event& event);

 private:
  void Paint(const TSurface& surface) const;

  std::string text_;
  const TSdlFont& font_;
  TMessageBoxLayout layout_;
  std::unique_ptr<TSdlWindow> window_;
  std::unique_ptr<TA11yLabel> label_;
  std::unique_ptr<TBackendButton> ok_;
  bool done_ = false;
};
