// TSdlScreen: a window's client pixels at its full pixel size, and the way a
// rectangle of them reaches the screen. Where SDL's window surface has the
// window's pixels (X11, the offscreen driver) it is that surface, with a
// shadow in our pixel format if the screen's differs; on Wayland, whose
// window surface SDL keeps at the window's size in units (half its pixels at
// a scale of 2), they are our own, shown through the compositor's shared
// memory (wayland/), so that a denser output shows every pixel we draw.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"
#include "platform/sdl/sdl_handles.h"

class TWaylandShmScreen;

class TSdlScreen {
 public:
  explicit TSdlScreen(SDL_Window* window);
  ~TSdlScreen();
  TSdlScreen(const TSdlScreen&) = delete;
  TSdlScreen& operator=(const TSdlScreen&) = delete;

  // Pixels of the window's present size, made anew; raises Exception when
  // SDL cannot give any.
  void Fit();
  // Whether the pixels still have the window's size.
  bool Fits() const;
  TSurface Surface() const;
  // Puts area (inside the surface) on screen now.
  void Present(const TRect& area);

 private:
  void FitWindowSurface();

  SDL_Window* window_;
  std::unique_ptr<TWaylandShmScreen> shared_;  // on Wayland
  SDL_Surface* screen_ = nullptr;  // SDL's window surface, owned by SDL
  TSdlSurfaceHandle shadow_;       // ours when the screen is not 0x00RRGGBB
};
