// The one wait: SDL's queue first, then queued actions, then one poll() on
// the window system's socket (X11's or Wayland's) and GLib's descriptors together.
#include "platform/sdl/sdl_event_sources.h"

#include <malloc.h>

#include "platform/atspi/a11y_bridge.h"
#include "platform/atspi/a11y_keys.h"
#include "platform/sdl/sdl_a11y_key_of.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sdl_window_list.h"
#include "platform/sdl/x11/x11_key_layout.h"

namespace {

// With no socket to wait on (the offscreen and dummy drivers), how often to
// look at SDL's queue again: as often as SDL's own wait looks.
constexpr int NoSocketSliceMs = 1;

}  // namespace

TSdlEventSources::TSdlEventSources(const TSdlWindowList& windows) : windows_(windows) {}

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

void TSdlEventSources::EndIfDisplayLost() {
  KnowConnection();
  wayland_.EndIfLost();
}

void TSdlEventSources::StartA11yOnce() {
  if (a11yStarted_) return;
  a11yStarted_ = true;
  StartA11yBridge();
  a11yBusWatch_ = WatchForA11yBus();
  // What start-up freed (the font match's configuration above all) goes back
  // to the system: a resting program would otherwise keep it resident.
  malloc_trim(0);
}

void TSdlEventSources::ServeA11yBus() {
  // A bridge left on a dead bus would be used again at the next key, and
  // libatspi aborts the process when it cannot reconnect.
  if (A11yBridgeLost()) StopA11yBridge();
  if (a11yBusWatch_ && a11yBusWatch_->TakeNews()) StartA11yBridge();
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

bool TSdlEventSources::TakeSdlEvent(SDL_Event& event) {
  // SDL_PollEvent says "none" at the end of the events its last look found,
  // though more may have come in behind them since (a dance that answers the
  // compositor's pings pumps them in): a second look takes those.
  // Each look pumps, and on a dead Wayland display libdecor's part of the
  // pump never returns: the program ends before.
  EndIfDisplayLost();
  if (!SDL_PollEvent(&event) && !(SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && SDL_PollEvent(&event))) return false;
  if (event.type == SDL_QUIT) EndIfDisplayLost();
  return true;
}

bool TSdlEventSources::TakeWindowsEvent(SDL_Event& event) {
  while (TakeSdlEvent(event)) {
    const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    // A reader's own command is not ours; a held key pressed again is still the one press.
    if (!key || !(PressedAgainWhileHeld(event.key) || KeyTakenByReaders(event.key))) return true;
  }
  return false;
}

TSdlEventSources::TNext TSdlEventSources::WaitNext(SDL_Event& event, TA11yButton*& action) {
  StartA11yOnce();
  for (;;) {
    if (TakeWindowsEvent(event)) return nxEvent;
    action = actions_.Take();
    if (action) return nxAction;
    KnowConnection();
    if (x11_.Exists()) LookAtHeldKey();
    WaitForMore();
    ServeA11yBus();
  }
}

TSdlEventSources::TNext TSdlEventSources::PollNext(SDL_Event& event, TA11yButton*& action) {
  StartA11yOnce();
  glib_.DispatchPending();
  ServeA11yBus();
  if (TakeWindowsEvent(event)) return nxEvent;
  action = actions_.Take();
  return action ? nxAction : nxNone;
}

bool TSdlEventSources::KeyTakenByReaders(const SDL_KeyboardEvent& key) {
  if (A11yBridgeLost()) StopA11yBridge();
  if (!HasA11yKeyListeners()) return false;
  KnowConnection();
  if (x11_.Exists()) {
    const TX11KeyLayout layout(x11_.XDisplay());
    return TellA11yKeyListeners(A11yKeyOf(key, &layout));
  }
  return TellA11yKeyListeners(A11yKeyOf(key, wayland_.KeyLayout()));
}

bool TSdlEventSources::PressedAgainWhileHeld(const SDL_KeyboardEvent& key) {
  if (key.type == SDL_KEYUP) {
    LookAtHeldKey();
    return false;
  }
  if (key.repeat == 0 && key.keysym.sym == heldKey_ && X11KeyDown(heldKey_)) return true;
  heldKey_ = key.keysym.sym;
  return false;
}

bool TSdlEventSources::X11KeyDown(SDL_Keycode key) {
  KnowConnection();
  return x11_.Exists() && TX11KeyLayout(x11_.XDisplay()).KeyDown(BaseKeysym(key));
}

void TSdlEventSources::LookAtHeldKey() {
  if (heldKey_ != SDLK_UNKNOWN && !X11KeyDown(heldKey_)) heldKey_ = SDLK_UNKNOWN;
}
