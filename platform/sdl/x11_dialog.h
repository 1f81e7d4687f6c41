// Marking a window as a dialog for the X window manager, so it frames it as
// one: a title and a close box, no minimise or maximise.
#pragma once

#include <SDL.h>

// Call before the window is shown; does nothing off X11.
void MarkX11Dialog(SDL_Window* window);
