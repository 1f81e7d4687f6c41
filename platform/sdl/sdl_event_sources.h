// TSdlEventSources: everything the SDL backend's loops wait on, with one
// owner — SDL's queue, the X or Wayland connection under it (kept), GLib's main context
// (the accessibility bridge's D-Bus traffic), the actions asked for over
// that bus, the watch for an accessibility bus that comes or goes, and the
// readers' key listeners. The normal loop, ProcessEvents and the error box's
// loop all take their next thing here; a key the readers take, or a held key
// pressed again, never leaves it.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/atspi/a11y_action_queue.h"
#include "platform/atspi/a11y_bus_watch.h"
#include "platform/atspi/glib_wait.h"
#include "platform/sdl/wayland/wayland_connection.h"
#include "platform/sdl/x11/x11_connection.h"

class TSdlWindowList;

class TSdlEventSources {
 public:
  enum TNext { nxEvent, nxAction, nxNone };

  // The window system's connection is taken from the first of windows once
  // there is one.
  explicit TSdlEventSources(const TSdlWindowList& windows);
  ~TSdlEventSources();
  TSdlEventSources(const TSdlEventSources&) = delete;
  TSdlEventSources& operator=(const TSdlEventSources&) = delete;

  // Where the accessible buttons queue their actions.
  TA11yActionQueue& Actions() { return actions_; }
  // Blocks until there is an SDL event for the windows or a queued action,
  // serving the accessibility bus meanwhile.
  TNext WaitNext(SDL_Event& event, TA11yButton*& action);
  // The same without blocking: nxNone when nothing waits.
  TNext PollNext(SDL_Event& event, TA11yButton*& action);
  // The Wayland connection under the windows (none off Wayland).
  TWaylandConnection& Wayland();
  // Ends the program with one line when the window system's connection has
  // gone: nothing is left to show on it. (Xlib ends it itself, x11_display_lost.h.)
  void EndIfDisplayLost();

 private:
  // SDL's next event, if any is queued. SDL tells a compositor's hang-up as
  // a quit: that one ends the program here, so a quit taken is a close; and
  // so does a display lost before SDL is asked.
  bool TakeSdlEvent(SDL_Event& event);
  // SDL's next event that is the windows' to handle, if any is queued.
  bool TakeWindowsEvent(SDL_Event& event);
  // Hands a key to the readers' listeners; true when one took it for itself.
  bool KeyTakenByReaders(const SDL_KeyboardEvent& key);
  // Whether key is a press of the key last pressed that X has held down ever
  // since: a repeat of that press, which SDL calls a new one once a window
  // that had the focus has gone (the box closed by it, say). One press, one action.
  bool PressedAgainWhileHeld(const SDL_KeyboardEvent& key);
  void KnowConnection();
  // Blocks until the window system's socket or GLib has news.
  void WaitForMore();
  // Puts the program on the accessibility bus, and watches for one, at the
  // first look for events: after the first window is painted, which a
  // reader's bus would otherwise hold up; then start-up's freed memory is
  // handed back.
  void StartA11yOnce();
  // Stops the bridge if its bus has gone, and starts it if an accessibility
  // bus came since the last look.
  void ServeA11yBus();
  // Whether X has key down now, whoever has the focus; false off X11.
  bool X11KeyDown(SDL_Keycode key);
  // Forgets the held key once X has it up (its release may reach no window).
  void LookAtHeldKey();

  const TSdlWindowList& windows_;
  TX11Connection x11_;
  TWaylandConnection wayland_;
  bool connectionKnown_ = false;  // a window was asked: x11_ and wayland_ are what there is
  TGlibWait glib_;
  TA11yActionQueue actions_;
  bool a11yStarted_ = false;
  std::unique_ptr<TA11yBusWatch> a11yBusWatch_;
  SDL_Keycode heldKey_ = SDLK_UNKNOWN;  // the last key pressed, until X has it up
};
