// SDL's keys as readers' key listeners take them: keysym, keycode and text
// from the window system's layout, and what is left without one; and the
// layout a Wayland compositor sends, read as XKB keymaps.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/sdl/sdl_a11y_key_of.h"
#include "platform/sdl/wayland/wayland_key_layout.h"

namespace {

// Zero-initialising the event leaves the fields not set here, such as the scancode, at zero. The
// state follows the type, so a press and its state cannot disagree; a type other than SDL_KEYDOWN
// counts as released.
SDL_KeyboardEvent Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN) {
  SDL_KeyboardEvent key{};
  key.type = type;
  key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  key.keysym.sym = sym;
  key.keysym.mod = mod;
  return key;
}

// A layout of a few keys, as a window system would tell it.
class TTableLayout : public TKeyLayout {
 public:
  // A Shifted of 0 means the key has no second level, as for Return below.
  struct TKey {
    unsigned Plain;
    unsigned Shifted;
  };
  explicit TTableLayout(std::map<unsigned, TKey> keys) : keys_(std::move(keys)) {}
  // Compares unshifted keysyms only, so asking for '!' finds nothing although key 10 types it with
  // shift. The map is ordered by keycode, so the lowest code wins if two keys share a keysym; 0
  // means no key has it.
  unsigned KeycodeOf(unsigned keysym) const override {
    for (const auto& [code, key] : keys_)
      if (key.Plain == keysym) return code;
    return 0;
  }
  // Level 0 is the unshifted keysym; any other level reads the shifted one. An unknown keycode
  // gives 0, just as a missing level does.
  unsigned KeysymAt(unsigned keycode, int level) const override {
    const auto found = keys_.find(keycode);
    if (found == keys_.end()) return 0;
    return level == 0 ? found->second.Plain : found->second.Shifted;
  }

 private:
  std::map<unsigned, TKey> keys_;
};

// A keymap as a compositor sends it: compiled from its names, in text.
std::string KeymapText(const char* layout) {
  // Keeps XKB's environment variables from supplying names, so the result does not hang on the
  // tester's own keyboard settings.
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
  xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  // Copied before the text is freed. A failure at any step above ends here as an empty string,
  // which the caller has to check.
  std::string out = text ? text : "";
  // xkbcommon hands over this string as the caller's own, to be released with free; free and both
  // unref calls accept null.
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return out;
}

TEST(A11yKeyOf, TakesKeycodeAndShiftedKeysymFromTheLayout) {
  // Keycodes as X and Wayland's XKB count them; "1" types "!" shifted.
  const TTableLayout layout({{36, {0xFF0D, 0}}, {38, {'a', 'A'}}, {10, {'1', '!'}}, {65, {' ', ' '}}});
  struct TCase {
    const char* What;
    SDL_KeyboardEvent Key;
    unsigned Keysym;
    unsigned Keycode;
    std::string Text;
    // A sum of bits: shift is 1, control 4 and alt 8, so space with control and alt expects 12.
    unsigned Modifiers;
  };
  const TCase cases[] = {
      {"a letter", Key(SDLK_a), 'a', 38, "a", 0},
      {"a letter shifted", Key(SDLK_a, KMOD_LSHIFT), 'A', 38, "A", 1},
      {"a digit shifted: what the layout puts there", Key(SDLK_1, KMOD_RSHIFT), '!', 10, "!", 1},
      {"a key with one level, shifted", Key(SDLK_RETURN, KMOD_LSHIFT), 0xFF0D, 36, "Return", 1},
      {"space with control and alt", Key(SDLK_SPACE, KMOD_LCTRL | KMOD_RALT), ' ', 65, " ", 4 | 8},
      {"a key the layout lacks: its keysym, no keycode", Key(SDLK_F5), 0xFFC2, 0, "F5", 0},
      {"a key that is no keysym at all", Key(SDLK_AUDIOPLAY), 0, 0, "", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TA11yKey key = A11yKeyOf(c.Key, &layout);
    EXPECT_EQ(key.Keysym, c.Keysym);
    EXPECT_EQ(key.Keycode, c.Keycode);
    EXPECT_EQ(key.Text, c.Text);
    EXPECT_EQ(key.Modifiers, c.Modifiers);
    EXPECT_TRUE(key.Press);
  }
  // The table holds presses only, so a release is checked apart.
  EXPECT_FALSE(A11yKeyOf(Key(SDLK_a, KMOD_NONE, SDL_KEYUP), &layout).Press);
}

TEST(A11yKeyOf, WithoutALayoutOnlyLettersAreShiftedAndThereIsNoKeycode) {
  struct TCase {
    const char* What;
    SDL_KeyboardEvent Key;
    unsigned Keysym;
    std::string Text;
  };
  // Shift and caps lock combine as an exclusive or, and for letters only. Beyond Latin-1 the
  // keysym is the code point plus 0x01000000, so 0x20AC becomes 0x010020AC, while the text is its
  // UTF-8 form.
  const TCase cases[] = {
      {"shift", Key(SDLK_b, KMOD_LSHIFT), 'B', "B"},
      {"caps lock", Key(SDLK_b, KMOD_CAPS), 'B', "B"},
      {"shift and caps lock undo each other", Key(SDLK_b, KMOD_LSHIFT | KMOD_CAPS), 'b', "b"},
      {"a digit stays", Key(SDLK_1, KMOD_LSHIFT), '1', "1"},
      {"a character beyond Latin-1", Key(0x20AC), 0x010020AC, "\xE2\x82\xAC"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TA11yKey key = A11yKeyOf(c.Key, nullptr);
    EXPECT_EQ(key.Keysym, c.Keysym);
    EXPECT_EQ(key.Text, c.Text);
    EXPECT_EQ(key.Keycode, 0u);
  }
}

TEST(TWaylandKeyLayout, ReadsTheCompositorsKeymap) {
  const std::string us = KeymapText("us");
  const std::string fr = KeymapText("fr");
  ASSERT_FALSE(us.empty()) << "no XKB data to compile a keymap from";
  const TWaylandKeyLayout usLayout(us);
  const TWaylandKeyLayout frLayout(fr);
  ASSERT_TRUE(usLayout.Valid());
  ASSERT_TRUE(frLayout.Valid());
  // evdev's codes plus 8, as XKB and X count them.
  EXPECT_EQ(usLayout.KeycodeOf(XKB_KEY_Return), 36u);
  // evdev numbers this key 30, and 30 + 8 = 38.
  EXPECT_EQ(usLayout.KeycodeOf(XKB_KEY_a), 38u);
  EXPECT_EQ(usLayout.KeysymAt(38, 1), static_cast<unsigned>(XKB_KEY_A));
  EXPECT_EQ(usLayout.KeysymAt(10, 1), static_cast<unsigned>(XKB_KEY_exclam));
  EXPECT_EQ(usLayout.KeysymAt(36, 1), 0u) << "Return has one level";
  // The same key types another keysym on another layout.
  EXPECT_EQ(frLayout.KeycodeOf(XKB_KEY_a), 24u);
  // The French digit row is the other way round: key 10 gives '&' plain and '1' only with shift.
  EXPECT_EQ(frLayout.KeysymAt(10, 0), static_cast<unsigned>(XKB_KEY_ampersand));
  EXPECT_EQ(frLayout.KeysymAt(10, 1), static_cast<unsigned>(XKB_KEY_1));
  // A keysym that no key of the layout types gives 0, while the French layout has it on key 11.
  EXPECT_EQ(usLayout.KeycodeOf(XKB_KEY_eacute), 0u);
  EXPECT_EQ(frLayout.KeycodeOf(XKB_KEY_eacute), 11u);

  // A keymap that does not parse still leaves an object that can be asked: both lookups answer 0,
  // as for a key not found.
  const TWaylandKeyLayout broken("xkb_keymap { not a keymap");
  EXPECT_FALSE(broken.Valid());
  EXPECT_EQ(broken.KeycodeOf(XKB_KEY_a), 0u);
  EXPECT_EQ(broken.KeysymAt(38, 0), 0u);
}

}  // namespace
