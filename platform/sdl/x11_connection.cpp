// The X connection taken from SDL's window-manager information.
#include "platform/sdl/x11_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

// Keeps the display SDL reports for an X11 window; otherwise display_ stays null and the queries
// answer -1 or false.
TX11Connection::TX11Connection(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills info in.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) display_ = info.info.x11.display;
}

int TX11Connection::Fd() const { return display_ ? ConnectionNumber(static_cast<Display*>(display_)) : -1; }

bool TX11Connection::HasQueuedEvents() const {
  return display_ && XPending(static_cast<Display*>(display_)) > 0;
}
