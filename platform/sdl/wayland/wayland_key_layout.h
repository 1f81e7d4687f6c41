// TWaylandKeyLayout: a keyboard layout as a Wayland compositor hands it to
// its clients (an XKB keymap in text), for readers' key listeners. Keycodes
// are XKB's, as X servers and readers on Wayland count them.
#pragma once

#include <memory>
#include <string>

#include "platform/atspi/key_layout.h"

struct xkb_context;
struct xkb_keymap;

class TWaylandKeyLayout : public TKeyLayout {
 public:
  // Compiles keymap (XKB's text form); Valid() tells whether it could.
  explicit TWaylandKeyLayout(const std::string& keymap);
  ~TWaylandKeyLayout() override;
  TWaylandKeyLayout(const TWaylandKeyLayout&) = delete;
  TWaylandKeyLayout& operator=(const TWaylandKeyLayout&) = delete;

  bool Valid() const { return keymap_ != nullptr; }
  unsigned KeycodeOf(unsigned keysym) const override;
  unsigned KeysymAt(unsigned keycode, int level) const override;

 private:
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
};
