// TSdlBackend: the forms layer's backend over SDL2 — windows, the event
// loop with its routing, fonts, and our own modal error box.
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

// SDL, SDL_ttf and fontconfig for as long as the backend lives; ATK's hooks
// and, on X11, the accessibility bridge too (for the process's life).
class TSdlLibraries {
 public:
  TSdlLibraries();
  ~TSdlLibraries();
  TSdlLibraries(const TSdlLibraries&) = delete;
  TSdlLibraries& operator=(const TSdlLibraries&) = delete;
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
  void Dispatch(const SDL_Event& event);
  void DispatchModal(const SDL_Event& event, TSdlMessageBox& box);

  TSdlLibraries libraries_;  // first in, last out
  TSdlFontCache fonts_;
  TSdlWindowList windows_;
  TSdlEventSources sources_{windows_};
  TSdlWindow* mainWindow_ = nullptr;
  bool quit_ = false;
};
