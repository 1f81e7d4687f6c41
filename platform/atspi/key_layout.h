// TKeyLayout: a window system's keyboard layout as readers' key listeners
// need it — which key types a keysym, what a key types shifted. Each window
// system reads its own (the SDL backend's x11/ and wayland/).
#pragma once

class TKeyLayout {
 public:
  virtual ~TKeyLayout() = default;
  // The keycode of a key that types keysym (unshifted if any does); 0 when none does.
  virtual unsigned KeycodeOf(unsigned keysym) const = 0;
  // What the key types at level (0 unshifted, 1 shifted); 0 when nothing.
  virtual unsigned KeysymAt(unsigned keycode, int level) const = 0;
};
