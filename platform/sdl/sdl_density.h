// The screen's density as SDL's video driver can tell it, and how SDL's
// window units relate to a window's pixels.
#pragma once

#include <SDL.h>

// Pixels per inch for a window about to open: on X11 the desktop's settings
// (x11/x11_density.h), on Wayland 96 times the output's scale (what a window
// made for high density gets, pixels over units); elsewhere 96.
int SdlScreenPixelsPerInch();
// Pixels per window unit: the output's scale on Wayland, where SDL counts a
// high-density window's size and its input in the compositor's units; 1 elsewhere.
int PixelsPerUnit(SDL_Window* window);
