// An SDL key as ATK's key listeners take it: X's keysym (shifted as the
// layout shifts it), modifier mask, keycode and text — on X11 and Wayland
// alike, from whichever layout the window system gives.
#pragma once

#include <SDL.h>

#include "platform/atspi/a11y_keys.h"
#include "platform/atspi/key_layout.h"

// layout may be null (no window system's layout known): then there is no
// keycode, and only letters are shifted.
TA11yKey A11yKeyOf(const SDL_KeyboardEvent& key, const TKeyLayout* layout);

// X's keysym for an SDL key, unshifted; 0 for a key X has none for.
unsigned BaseKeysym(SDL_Keycode key);
