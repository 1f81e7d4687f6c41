// Whether SDL runs on Wayland, and the Wayland objects under an SDL window:
// the one place the backend asks, as x11/ does for X11.
#pragma once

#include <SDL.h>

struct wl_display;
struct wl_surface;

// Whether SDL's video driver is Wayland's (false before SDL's video starts).
bool IsWayland();

struct TWaylandWindow {
  wl_display* Display = nullptr;
  wl_surface* Surface = nullptr;
};

// window's display and surface; empty off Wayland or for no window.
TWaylandWindow WaylandWindowOf(SDL_Window* window);
