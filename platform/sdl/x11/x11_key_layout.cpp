// The server's mapping through Xlib and XKB.
#include "platform/sdl/x11/x11_key_layout.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

unsigned TX11KeyLayout::KeycodeOf(unsigned keysym) const {
  return XKeysymToKeycode(static_cast<Display*>(display_), keysym);
}

unsigned TX11KeyLayout::KeysymAt(unsigned keycode, int level) const {
  // Core X keycodes fit in 8 bits, so the check comes before the cast to KeyCode, which would turn
  // 256 into 0.
  if (keycode == 0 || keycode > 255) return 0;
  const KeySym keysym = XkbKeycodeToKeysym(static_cast<Display*>(display_), static_cast<KeyCode>(keycode), 0, level);
  return keysym == NoSymbol ? 0 : static_cast<unsigned>(keysym);
}

bool TX11KeyLayout::KeyDown(unsigned keysym) const {
  const unsigned keycode = keysym != 0 ? KeycodeOf(keysym) : 0;
  if (keycode == 0 || keycode > 255) return false;
  char keys[32] = {};
  XQueryKeymap(static_cast<Display*>(display_), keys);
  // The server fills one bit per keycode, lowest bit first: keycode 38 is bit 6 of byte 4.
  return (keys[keycode / 8] >> (keycode % 8)) & 1;
}
