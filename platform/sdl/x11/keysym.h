// An SDL key as ATK's key listeners take it: X's keysym (from the layout
// when an X display is there), modifier mask, keycode and text; and whether
// X has a key down.
#pragma once

#include <SDL.h>

#include "platform/atspi/a11y_keys.h"

// display is the X connection's Display*, or null off X11 (no keycode then).
TA11yKey A11yKeyOf(const SDL_KeyboardEvent& key, void* display);

// Whether X has key down now, as the server sees the keyboard (a key held,
// or pressed by XTEST and not released), whoever has the focus; false off
// X11 (display null) or for a key X has no keycode for. A round trip.
bool X11KeyDown(SDL_Keycode key, void* display);
