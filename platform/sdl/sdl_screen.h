// TSdlScreen: a window's client pixels at its full pixel size, and the way a
// rectangle of them reaches the screen. Where SDL's window surface has the
// window's pixels (X11, the offscreen driver) it is that surface, with a
// shadow in our pixel format if the screen's differs; on Wayland, whose
// window surface SDL keeps at the window's size in units (half its pixels at
// a scale of 2), it is our own buffer put on screen through a texture of the
// window's pixel size, so that a denser output shows every pixel we draw.
#pragma once

#include <SDL.h>

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"
#include "platform/sdl/sdl_handles.h"

class TSdlScreen {
 public:
  explicit TSdlScreen(SDL_Window* window);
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
  void FitTexture(int width, int height);

  SDL_Window* window_;
  bool textured_;
  SDL_Surface* screen_ = nullptr;  // SDL's window surface, owned by SDL
  TSdlSurfaceHandle shadow_;       // ours: the pixels when textured, else when the screen is not 0x00RRGGBB
  TSdlRendererHandle renderer_;
  TSdlTextureHandle texture_;
};
