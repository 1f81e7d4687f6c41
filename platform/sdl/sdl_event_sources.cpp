// The one wait: SDL's queue first, then queued actions, then one poll() on
// the window system's socket (X11's or Wayland's) and GLib's descriptors together.
#include "platform/sdl/sdl_event_sources.h"

#include "platform/atspi/a11y_bridge.h"
#include "platform/atspi/a11y_keys.h"
#include "platform/sdl/a11y_key_of.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sdl_window_list.h"
#include "platform/sdl/x11/x11_key_layout.h"

namespace {

// With no socket to wait on (the offscreen and dummy drivers), how often to
// look at SDL's queue again: as often as SDL's own wait looks.
constexpr int NoSocketSliceMs = 1;

}  // namespace

TSdlEventSources::TSdlEventSources(const TSdlWindowList& windows)
    : windows_(windows), a11yBusWatch_(WatchForA11yBus()) {}

TSdlEventSources::~TSdlEventSources() = default;

void TSdlEventSources::KnowConnection() {
  if (connectionKnown_ || windows_.Windows().empty()) return;
  SDL_Window* first = windows_.Windows().front()->Native();
  x11_ = TX11Connection(first);
  wayland_ = TWaylandConnection(first);
  connectionKnown_ = true;
}

TWaylandConnection& TSdlEventSources::Wayland() {
  KnowConnection();
  return wayland_;
}

void TSdlEventSources::ServeLateA11yBus() {
  if (a11yBusWatch_ && a11yBusWatch_->TakeNews() && StartA11yBridge()) a11yBusWatch_.reset();
}

void TSdlEventSources::WaitForMore() {
  KnowConnection();
  if (x11_.Exists()) {
    // Events Xlib has already read would never wake a poll() on its socket.
    if (!x11_.HasQueuedEvents()) glib_.Wait(x11_.Fd());
  } else if (wayland_.Exists()) {
    if (wayland_.PrepareWait()) glib_.Wait(wayland_.Fd());
  } else {
    glib_.Wait(-1, NoSocketSliceMs);
  }
}

TSdlEventSources::TNext TSdlEventSources::WaitNext(SDL_Event& event, TA11yButton*& action) {
  for (;;) {
    if (SDL_PollEvent(&event)) return nxEvent;
    action = actions_.Take();
    if (action) return nxAction;
    WaitForMore();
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
  if (!HasA11yKeyListeners()) return false;
  KnowConnection();
  if (x11_.Exists()) {
    const TX11KeyLayout layout(x11_.XDisplay());
    return TellA11yKeyListeners(A11yKeyOf(key, &layout));
  }
  return TellA11yKeyListeners(A11yKeyOf(key, wayland_.KeyLayout()));
}
