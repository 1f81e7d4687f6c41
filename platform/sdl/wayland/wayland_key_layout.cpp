// The keymap through libxkbcommon: the first group, levels as XKB numbers them.
#include "platform/sdl/wayland/wayland_key_layout.h"

#include <xkbcommon/xkbcommon.h>

TWaylandKeyLayout::TWaylandKeyLayout(const std::string& keymap)
    : context_(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)) {
  if (!context_) return;
  // A keymap the compositor got wrong is no business of the person at the program.
  xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
  keymap_ = xkb_keymap_new_from_string(context_, keymap.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

TWaylandKeyLayout::~TWaylandKeyLayout() {
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

unsigned TWaylandKeyLayout::KeycodeOf(unsigned keysym) const {
  if (!keymap_ || keysym == 0) return 0;
  // The lowest key that types it unshifted, else shifted, as X's own lookup answers.
  for (int level = 0; level < 2; ++level)
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_); key <= xkb_keymap_max_keycode(keymap_); ++key)
      if (KeysymAt(key, level) == keysym) return key;
  return 0;
}

unsigned TWaylandKeyLayout::KeysymAt(unsigned keycode, int level) const {
  if (!keymap_ || level < 0) return 0;
  const xkb_keysym_t* syms = nullptr;
  const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, static_cast<xkb_level_index_t>(level), &syms);
  return count > 0 ? syms[0] : 0;
}
