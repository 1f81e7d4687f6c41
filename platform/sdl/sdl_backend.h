// TSdlBackend: the forms layer's backend over SDL2 — windows, the event
// loop with its routing, fonts, and our own modal error box.
//
// Implements all of backend.h, on X11 and natively on Wayland: the window's
// place (outer frame placed as asked on X11; on Wayland the compositor
// places every window), its frame (where no window manager draws one, or
// Wayland does not tell its size, the client area is the outer size less
// TWindowParams::Frame), the icon, the density and its changes, the buttons
// drawn in the classic look and put on the accessibility bus, the error box
// modal for its owner (transient for it on X11, a child of it on Wayland and
// GNOME Shell's modal dialog there), and the program's path from /proc.
// Leaves out: nothing of the interface; a window destroyed by another client
// presents nothing, and its close reaches the loop as any close does.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/forms/backend.h"
#include "platform/sdl/sdl_event_sources.h"
#include "platform/sdl/sdl_font_cache.h"
#include "platform/sdl/sdl_window_list.h"

class TSdlWindow;
class TSdlMessageBox;

// The backend's start, undone as it goes: the guards against a bus or a
// display that never answers, SDL's hints, SDL for as long as the backend
// lives, a display we cannot use refused, and ATK's hooks and the end
// on a lost X display (for the process's life). The accessibility bridge
// comes after the first paint, at the loop's first look for events
// (TSdlEventSources).
class TSdlStartup {
 public:
  TSdlStartup();
  ~TSdlStartup();
  TSdlStartup(const TSdlStartup&) = delete;
  TSdlStartup& operator=(const TSdlStartup&) = delete;
};

class TSdlBackend : public TBackend {
 public:
  TSdlBackend() = default;
  ~TSdlBackend() override;

  int PixelsPerInch() override;
  std::unique_ptr<TBackendWindow> OpenWindow(const TWindowParams& params) override;
  void Run(TBackendWindow& mainWindow) override;
  void ProcessEvents() override;
  void ShowErrorBox(TBackendWindow* owner, const std::string& title, const std::string& text) override;
  std::string ExecutablePath() override;

 private:
  // Routers only: each event to the window it is for (the sources have dropped
  // the keys that are not the windows').
  void Dispatch(const SDL_Event& event);
  void DispatchModal(const SDL_Event& event, TSdlMessageBox& box);

  TSdlStartup startup_;  // first in, last out
  TSdlFontCache fonts_;
  TSdlWindowList windows_;
  TSdlEventSources sources_{windows_};
  TSdlWindow* mainWindow_ = nullptr;
  bool quit_ = false;
};
