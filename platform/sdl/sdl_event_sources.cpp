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

void TSdlEventSources::ServeLateA11yBus() {
  if (a11yBusWatch_ && a11yBusWatch_->TakeNews() && StartA11yBridge()) a11yBusWatch_.reset();
}

TSdlEventSources::TNext TSdlEventSources::WaitNext(SDL_Event& event, TA11yButton*& action) {
  for (;;) {
    if (SDL_PollEvent(&event)) return nxEvent;
    action = actions_.Take();
    if (action) return nxAction;
    const TX11Connection& x11 = X11();
    if (!x11.Exists()) return SDL_WaitEvent(&event) ? nxEvent : nxNone;
    // Events Xlib has already read would never wake a poll() on its socket.
    if (!x11.HasQueuedEvents()) glib_.Wait(x11.Fd());
    ServeLateA11yBus();
  }
}

TSdlEventSources::TNext TSdlEventSources::PollNext(SDL_Event& event, TA11yButton*& action) {
  glib_.DispatchPending();
  ServeLateA11yBus();
  if (SDL_PollEvent(&event)) return nxEvent;
  action = actions_.Take();
  return action ? nxAction : nxNone;
}

bool TSdlEventSources::KeyTakenByReaders(const SDL_KeyboardEvent& key) {
  return HasA11yKeyListeners() && TellA11yKeyListeners(A11yKeyOf(key, X11().XDisplay()));
}
