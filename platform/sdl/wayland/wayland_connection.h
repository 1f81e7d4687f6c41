// TWaylandConnection: the Wayland connection under SDL's windows, for what SDL
// does not do on it — a loop that waits on it itself, GNOME Shell's modal
// dialogs, the keyboard's layout for readers. Our own objects take a queue of
// their own, so that SDL's dispatch never runs them and ours never runs SDL's.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/atspi/key_layout.h"
#include "platform/sdl/wayland/wayland_gtk_shell.h"

struct wl_display;

class TWaylandConnection {
 public:
  TWaylandConnection();
  // The connection of window's display; none off Wayland.
  explicit TWaylandConnection(SDL_Window* window);
  ~TWaylandConnection();
  TWaylandConnection(TWaylandConnection&& other) noexcept;
  TWaylandConnection& operator=(TWaylandConnection&& other) noexcept;

  bool Exists() const { return display_ != nullptr; }
  int Fd() const;
  // Serves our own objects' news, then sends what is buffered (SDL's
  // answers to the compositor among it) and returns true, unless events
  // already read wait for SDL's dispatch (false: no poll() would see them).
  // Call once SDL's queue is empty, right before a poll() on Fd(); SDL
  // reads what that poll() finds.
  bool PrepareWait();
  // Makes window, shown and given its parent, a modal dialog of it where the
  // compositor knows modality (GNOME Shell); null elsewhere. The mark is
  // kept as long as it lives, and must go before the window.
  std::unique_ptr<TGtkModal> MarkModal(SDL_Window* window);
  // The compositor's keyboard layout, or null while it has sent none.
  const TKeyLayout* KeyLayout();
  // Ends the program with one line when the compositor has gone (see
  // wayland_display_lost.h); returns otherwise, and off Wayland.
  void EndIfLost() const;

 private:
  struct TGlobals;
  wl_display* display_ = nullptr;
  std::unique_ptr<TGlobals> globals_;
};
