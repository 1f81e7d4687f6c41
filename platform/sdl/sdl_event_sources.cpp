// The one wait: SDL's queue first, then queued actions, then one poll() on
// the X socket and GLib's descriptors together.
#include "platform/sdl/sdl_event_sources.h"

#include "platform/atspi/a11y_bridge.h"
#include "platform/atspi/a11y_keys.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sdl_window_list.h"
#include "platform/sdl/x11/keysym.h"
#include "platform/sdl/x11/x11_window_of.h"

TSdlEventSources::TSdlEventSources(const TSdlWindowList& windows) : windows_(windows) {
  // Only the X11 driver runs the bridge (see TSdlStartup).
  if (IsX11()) a11yBusWatch_ = WatchForA11yBus();
}

const TX11Connection& TSdlEventSources::X11() {
  if (!x11Known_ && !windows_.Windows().empty()) {
    x11_ = TX11Connection(windows_.Windows().front()->Native());
    x11Known_ = true;
  }
  return x11_;
}

void TSdlEventSources::ServeA11yBus() {
  // A bridge left on a dead bus would be used again at the next key, and
  // libatspi aborts the process when it cannot reconnect.
  if (A11yBridgeLost()) StopA11yBridge();
  if (a11yBusWatch_ && a11yBusWatch_->TakeNews()) StartA11yBridge();
}

TSdlEventSources::TNext TSdlEventSources::WaitNext(SDL_Event& event, TA11yButton*& action) {
  for (;;) {
    if (SDL_PollEvent(&event)) return nxEvent;
    action = actions_.Take();
    if (action) return nxAction;
    const TX11Connection& x11 = X11();
    if (!x11.Exists()) return SDL_WaitEvent(&event) ? nxEvent : nxNone;
    LookAtHeldKey();
    // Events Xlib has already read (with a round trip, or SDL's last pump)
    // would never wake a poll() on its socket.
    if (!x11.HasQueuedEvents()) glib_.Wait(x11.Fd());
    ServeA11yBus();
  }
}

TSdlEventSources::TNext TSdlEventSources::PollNext(SDL_Event& event, TA11yButton*& action) {
  glib_.DispatchPending();
  ServeA11yBus();
  if (SDL_PollEvent(&event)) return nxEvent;
  action = actions_.Take();
  return action ? nxAction : nxNone;
}

bool TSdlEventSources::KeyTakenByReaders(const SDL_KeyboardEvent& key) {
  if (A11yBridgeLost()) StopA11yBridge();
  return HasA11yKeyListeners() && TellA11yKeyListeners(A11yKeyOf(key, X11().XDisplay()));
}

bool TSdlEventSources::PressedAgainWhileHeld(const SDL_KeyboardEvent& key) {
  if (key.type == SDL_KEYUP) {
    LookAtHeldKey();
    return false;
  }
  if (key.repeat == 0 && key.keysym.sym == heldKey_ && X11KeyDown(heldKey_, X11().XDisplay())) return true;
  heldKey_ = key.keysym.sym;
  return false;
}

void TSdlEventSources::LookAtHeldKey() {
  if (heldKey_ != SDLK_UNKNOWN && !X11KeyDown(heldKey_, X11().XDisplay())) heldKey_ = SDLK_UNKNOWN;
}
