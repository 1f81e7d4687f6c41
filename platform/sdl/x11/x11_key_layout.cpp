// The server's mapping through Xlib and XKB.
#include "platform/sdl/x11/x11_key_layout.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

unsigned TX11KeyLayout::KeycodeOf(unsigned keysym) const {
  return XKeysymToKeycode(static_cast<Display*>(display_), keysym);
}

unsigned TX11KeyLayout::KeysymAt(unsigned keycode, int level) const {
  if (keycode == 0 || keycode > 255) return 0;
  const KeySym keysym = XkbKeycodeToKeysym(static_cast<Display*>(display_), static_cast<KeyCode>(keycode), 0, level);
  return keysym == NoSymbol ? 0 : static_cast<unsigned>(keysym);
}
