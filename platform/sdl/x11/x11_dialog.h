// Marking a window as a modal dialog for the X window manager, so it frames
// and treats it as one: a title and a close box, fixed, modal for its owner.
#pragma once

#include <SDL.h>

// Call before the window is shown; owner may be null. Does nothing off X11.
void MarkX11Dialog(SDL_Window* window, SDL_Window* owner);
// Asks for the shown window to be raised and focused, with the time of the
// owner's last input (the press that brought it up), as managers want it.
// False off X11, where SDL's own calls are the way.
bool ActivateX11Window(SDL_Window* window, SDL_Window* owner);
