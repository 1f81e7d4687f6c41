// SDL's keycodes to X's keysyms: printable keys are their characters in
// both; the others by table. With shift, the layout's shifted keysym.
#include "platform/sdl/sdl_a11y_key_of.h"

#include <xkbcommon/xkbcommon.h>

namespace {

struct TSpecialKey {
  SDL_Keycode Sdl;
  unsigned Keysym;
};

// Searched from the top, first match wins. Return, Escape, Backspace, Tab and Delete have
// character codes as SDL keycodes, so they need entries here to get their X function keysyms.
constexpr TSpecialKey SpecialKeys[] = {
    {SDLK_RETURN, XKB_KEY_Return},        {SDLK_ESCAPE, XKB_KEY_Escape},
    {SDLK_BACKSPACE, XKB_KEY_BackSpace},  {SDLK_TAB, XKB_KEY_Tab},
    {SDLK_DELETE, XKB_KEY_Delete},        {SDLK_INSERT, XKB_KEY_Insert},
    {SDLK_HOME, XKB_KEY_Home},            {SDLK_END, XKB_KEY_End},
    {SDLK_PAGEUP, XKB_KEY_Page_Up},       {SDLK_PAGEDOWN, XKB_KEY_Page_Down},
    {SDLK_LEFT, XKB_KEY_Left},            {SDLK_UP, XKB_KEY_Up},
    {SDLK_RIGHT, XKB_KEY_Right},          {SDLK_DOWN, XKB_KEY_Down},
    {SDLK_KP_ENTER, XKB_KEY_KP_Enter},    {SDLK_LSHIFT, XKB_KEY_Shift_L},
    {SDLK_RSHIFT, XKB_KEY_Shift_R},       {SDLK_LCTRL, XKB_KEY_Control_L},
    {SDLK_RCTRL, XKB_KEY_Control_R},      {SDLK_LALT, XKB_KEY_Alt_L},
    {SDLK_RALT, XKB_KEY_Alt_R},           {SDLK_LGUI, XKB_KEY_Super_L},
    {SDLK_RGUI, XKB_KEY_Super_R},         {SDLK_CAPSLOCK, XKB_KEY_Caps_Lock},
    {SDLK_NUMLOCKCLEAR, XKB_KEY_Num_Lock}, {SDLK_SCROLLLOCK, XKB_KEY_Scroll_Lock},
    {SDLK_APPLICATION, XKB_KEY_Menu},     {SDLK_PRINTSCREEN, XKB_KEY_Print},
    {SDLK_PAUSE, XKB_KEY_Pause},
};

// ATK's modifier bits, X's own: Shift, Lock, Control, Mod1 (Alt), Mod2 (Num
// Lock), Mod4 (Super).
constexpr unsigned ShiftBit = 1u << 0;
// These values go out in the modifier mask as they are, so they must keep X's positions. Bit 5,
// Mod3, is left out, which is why Mod4 is 64 and not 32.
constexpr unsigned LockBit = 1u << 1;
constexpr unsigned ControlBit = 1u << 2;
constexpr unsigned Mod1Bit = 1u << 3;
constexpr unsigned Mod2Bit = 1u << 4;
constexpr unsigned Mod4Bit = 1u << 6;

// X's keysym for a character: Latin-1 as itself, the rest of Unicode offset.
unsigned CharacterKeysym(Uint32 character) {
  // For example, U+00E9 stays 0xE9, while the euro sign U+20AC becomes 0x010020AC. The control
  // ranges below 0x20 and from 0x7F to 0x9F are not Latin-1 keysyms, so they take the offset as
  // well.
  return (character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF) ? character
                                                                                                : 0x01000000 | character;
}

// The lead byte tells the length and each later byte carries six bits: U+00E9 gives C3 A9, and
// U+20AC gives E2 82 AC.
std::string Utf8(Uint32 character) {
  std::string out;
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
  return out;
}

// What the key types, or its name ("Return") for keys that type nothing.
std::string KeyText(unsigned keysym) {
  if (keysym == 0) return {};
  // Return, Escape and Delete convert to control characters, and keys such as the arrows to 0. The
  // range test sends both kinds on to the name lookup.
  if (const Uint32 character = xkb_keysym_to_utf32(keysym); character >= 0x20 && character != 0x7F)
    return Utf8(character);
  char name[64];
  return xkb_keysym_get_name(keysym, name, sizeof name) > 0 ? std::string(name) : std::string();
}

}  // namespace

// The table must come first: Delete is 0x7F and would otherwise pass the character test below and
// come out as 0x0100007F.
unsigned BaseKeysym(SDL_Keycode key) {
  for (const TSpecialKey& special : SpecialKeys)
    if (special.Sdl == key) return special.Keysym;
  // F1 to F12 are consecutive in both numberings, so the distance from F1 carries over: F5 is
  // XKB_KEY_F1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return XKB_KEY_F1 + static_cast<unsigned>(key - SDLK_F1);
  // SDL sets the scancode mask bit in keycodes that stand for no character, so such keys must not
  // be read as Unicode.
  if ((key & SDLK_SCANCODE_MASK) == 0 && key >= 0x20) return CharacterKeysym(static_cast<Uint32>(key));
  return 0;
}

namespace {

unsigned ModifierMask(Uint16 mod) {
  // Each KMOD constant used here, except those for Caps and Num Lock, covers the left and the
  // right key, so either one sets the bit.
  unsigned mask = 0;
  if (mod & KMOD_SHIFT) mask |= ShiftBit;
  if (mod & KMOD_CAPS) mask |= LockBit;
  if (mod & KMOD_CTRL) mask |= ControlBit;
  if (mod & KMOD_ALT) mask |= Mod1Bit;
  if (mod & KMOD_NUM) mask |= Mod2Bit;
  if (mod & KMOD_GUI) mask |= Mod4Bit;
  return mask;
}

}  // namespace

TA11yKey A11yKeyOf(const SDL_KeyboardEvent& key, const TKeyLayout* layout) {
  TA11yKey out;
  out.Press = key.type == SDL_KEYDOWN;
  out.Modifiers = ModifierMask(key.keysym.mod);
  out.Time = key.timestamp;
  unsigned keysym = BaseKeysym(key.keysym.sym);
  // The keycode is looked up from the unshifted keysym, and only then is level 1, the shifted one,
  // read from that same key. A zero from either lookup leaves the unshifted keysym standing.
  if (layout && keysym != 0) {
    out.Keycode = layout->KeycodeOf(keysym);
    if (out.Keycode != 0 && (key.keysym.mod & KMOD_SHIFT)) {
      const unsigned shifted = layout->KeysymAt(out.Keycode, 1);
      if (shifted != 0) keysym = shifted;
    }
  } else if (keysym >= 'a' && keysym <= 'z' &&
             ((key.keysym.mod & KMOD_SHIFT) != 0) != ((key.keysym.mod & KMOD_CAPS) != 0)) {
    // Shift and Caps Lock cancel each other out, so exactly one of them must be on to get here;
    // 'a' (0x61) then becomes 'A' (0x41).
    keysym -= 'a' - 'A';
  }
  out.Keysym = keysym;
  // Taken from the final keysym, so Shift with the a key reports "A". A key without a keysym gives
  // 0 and an empty text.
  out.Text = KeyText(keysym);
  return out;
}
