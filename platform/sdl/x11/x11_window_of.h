// Whether SDL runs on X11, and the X window under an SDL window: the one place
// the backend asks, so that everything X11 does nothing anywhere else.
#pragma once

#include <SDL.h>

// Whether SDL's video driver is X11's (false before SDL's video starts).
bool IsX11();

struct TX11Window {
  void* Connection = nullptr;  // Display*, kept out of this header
  unsigned long Id = 0;
};

// window's X connection and window; an empty one off X11 or for no window.
TX11Window X11WindowOf(SDL_Window* window);

// Whether event is an X event that SDL passes on (SDL_SYSWMEVENT from X11).
bool IsX11Event(const SDL_Event& event);
