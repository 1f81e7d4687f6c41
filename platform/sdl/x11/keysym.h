// An SDL key as ATK's key listeners take it: X's keysym (from the layout
// when an X display is there), modifier mask, keycode and text.
#pragma once

#include <SDL.h>

#include "platform/atspi/a11y_keys.h"

// display is the X connection's Display*, or null off X11 (no keycode then).
TA11yKey A11yKeyOf(const SDL_KeyboardEvent& key, void* display);
