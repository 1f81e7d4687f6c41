// Densities read through a hidden window made only to ask: SDL tells a
// display's scale, and hands out the X connection, only through a window.
#include "platform/sdl/sdl_density.h"

#include <algorithm>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/x11/x11_density.h"
#include "platform/sdl/x11/x11_window_of.h"

int PixelsPerUnit(SDL_Window* window) {
  int units = 0;
  int pixels = 0;
  SDL_GetWindowSize(window, &units, nullptr);
  SDL_GetWindowSizeInPixels(window, &pixels, nullptr);
  return units > 0 ? std::max(1, pixels / units) : 1;
}

int SdlScreenPixelsPerInch() {
  constexpr int Base = 96;
  // Made as the real windows are, so that SDL gives it the scale they get.
  const TSdlWindowHandle probe(SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!probe) return Base;
  if (IsX11()) return X11PixelsPerInch(X11WindowOf(probe.get()).Connection);
  return Base * PixelsPerUnit(probe.get());
}
