// The X connection taken from SDL's window-manager information.
#include "platform/sdl/x11/x11_connection.h"

#include <X11/Xlib.h>

#include "platform/sdl/x11/x11_window_of.h"

// Borrows the Display of SDL's window without ever closing it; with no connection, Fd gives -1 and
// HasQueuedEvents false.
TX11Connection::TX11Connection(SDL_Window* window) : display_(X11WindowOf(window).Connection) {}

int TX11Connection::Fd() const { return display_ ? ConnectionNumber(static_cast<Display*>(display_)) : -1; }

bool TX11Connection::HasQueuedEvents() const {
  return display_ && XPending(static_cast<Display*>(display_)) > 0;
}
