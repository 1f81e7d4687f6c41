// Placing a framed top-level window so that its outer frame, title bar and
// borders included, has the size and position the form asks for.
#pragma once

#include <SDL.h>

// How far a window manager's frame reaches beyond the client area.
struct TFrameExtents {
  int Left = 0;
  int Right = 0;
  int Top = 0;
  int Bottom = 0;
};

// The frame of the desktop that the layouts were designed on; used when no
// window manager draws one, so that the client area is the same.
inline constexpr TFrameExtents DesignFrame{8, 8, 31, 8};

// For a hidden window: asks the window manager (X11) for its frame and sizes
// and places the window so the frame is width x height at (left, top). With
// no window manager, or where a client cannot place itself (Wayland), the
// client area is what DesignFrame leaves.
void PlaceFramedWindow(SDL_Window* window, int left, int top, int width, int height);
