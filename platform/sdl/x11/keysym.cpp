// SDL's keycodes to X's keysyms: printable keys are their characters in
// both; the others by table. With shift, the layout's shifted keysym. And
// whether the X server has a key down.
#include "platform/sdl/x11/keysym.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <iterator>

namespace {

// Turns an SDL key into an X keysym and builds on that. BaseKeysym gives the unshifted keysym from
// the table, the F-key range or the character itself. A11yKeyOf asks the X server's layout for the
// keycode and the shifted keysym, then derives the text from the final keysym; without a display
// it can only change the case of a to z. X11KeyDown takes the same base keysym to a keycode and
// looks it up in the server's key state.
struct TSpecialKey {
  SDL_Keycode Sdl;
  unsigned Keysym;
};

constexpr TSpecialKey SpecialKeys[] = {
    {SDLK_RETURN, XK_Return},      {SDLK_ESCAPE, XK_Escape},       {SDLK_BACKSPACE, XK_BackSpace},
    {SDLK_TAB, XK_Tab},            {SDLK_DELETE, XK_Delete},       {SDLK_INSERT, XK_Insert},
    {SDLK_HOME, XK_Home},          {SDLK_END, XK_End},             {SDLK_PAGEUP, XK_Page_Up},
    {SDLK_PAGEDOWN, XK_Page_Down}, {SDLK_LEFT, XK_Left},           {SDLK_UP, XK_Up},
    {SDLK_RIGHT, XK_Right},        {SDLK_DOWN, XK_Down},           {SDLK_KP_ENTER, XK_KP_Enter},
    {SDLK_LSHIFT, XK_Shift_L},     {SDLK_RSHIFT, XK_Shift_R},      {SDLK_LCTRL, XK_Control_L},
    {SDLK_RCTRL, XK_Control_R},    {SDLK_LALT, XK_Alt_L},          {SDLK_RALT, XK_Alt_R},
    {SDLK_LGUI, XK_Super_L},       {SDLK_RGUI, XK_Super_R},        {SDLK_CAPSLOCK, XK_Caps_Lock},
    {SDLK_NUMLOCKCLEAR, XK_Num_Lock}, {SDLK_SCROLLLOCK, XK_Scroll_Lock}, {SDLK_APPLICATION, XK_Menu},
    {SDLK_PRINTSCREEN, XK_Print},  {SDLK_PAUSE, XK_Pause},
};

// X's keysym for a character: Latin-1 as itself, the rest of Unicode offset.
unsigned CharacterKeysym(Uint32 character) {
  // So U+00E9 stays 0xE9, while U+20AC becomes 0x010020AC.
  return (character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF) ? character
                                                                                                : 0x01000000 | character;
}

// The character a keysym types; 0 for keys that type none.
Uint32 KeysymCharacter(unsigned keysym) {
  // The reverse of CharacterKeysym; a function key such as XK_Return (0xFF0D) falls in neither
  // range and gives 0.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return keysym;
  if ((keysym & 0xFF000000) == 0x01000000) return keysym & 0x00FFFFFF;
  return 0;
}

// Lead byte, then six bits to each following byte: U+20AC becomes E2 82 AC.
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

// 0 means no keysym is known. The table goes first because SDLK_DELETE is 0x7F, which would
// otherwise pass for a character below.
unsigned BaseKeysym(SDL_Keycode key) {
  for (const TSpecialKey& special : SpecialKeys)
    if (special.Sdl == key) return special.Keysym;
  // Both sets of codes run without gaps here, so F5 is XK_F1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return XK_F1 + static_cast<unsigned>(key - SDLK_F1);
  // SDL sets the scancode bit on keys that have no character, so those not caught above end at 0.
  if ((key & SDLK_SCANCODE_MASK) == 0 && key >= 0x20) return CharacterKeysym(static_cast<Uint32>(key));
  return 0;
}

// Mod1, Mod2 and Mod4 are where X keymaps by convention put Alt, Num Lock and Super; the server's
// own mapping is not asked.
unsigned ModifierMask(Uint16 mod) {
  unsigned mask = 0;
  if (mod & KMOD_SHIFT) mask |= ShiftMask;
  if (mod & KMOD_CAPS) mask |= LockMask;
  if (mod & KMOD_CTRL) mask |= ControlMask;
  if (mod & KMOD_ALT) mask |= Mod1Mask;
  if (mod & KMOD_NUM) mask |= Mod2Mask;
  if (mod & KMOD_GUI) mask |= Mod4Mask;
  return mask;
}

}  // namespace

TA11yKey A11yKeyOf(const SDL_KeyboardEvent& key, void* display) {
  TA11yKey out;
  out.Press = key.type == SDL_KEYDOWN;
  out.Modifiers = ModifierMask(key.keysym.mod);
  out.Time = key.timestamp;
  unsigned keysym = BaseKeysym(key.keysym.sym);
  auto* x = static_cast<Display*>(display);
  if (x && keysym != 0) {
    out.Keycode = XKeysymToKeycode(x, keysym);
    if (out.Keycode != 0 && (key.keysym.mod & KMOD_SHIFT)) {
      // Group 0, level 1: the first layout's shifted symbol, so on a US layout Shift with 1 gives
      // exclam. Where the layout has none, the base keysym stays.
      const KeySym shifted = XkbKeycodeToKeysym(x, static_cast<KeyCode>(out.Keycode), 0, 1);
      if (shifted != NoSymbol) keysym = static_cast<unsigned>(shifted);
    }
  } else if (keysym >= 'a' && keysym <= 'z' && ((key.keysym.mod & KMOD_SHIFT) != 0) != ((key.keysym.mod & KMOD_CAPS) != 0)) {
    // Shift and Caps Lock cancel each other out, so just one of them turns 'a' (0x61) into 'A'
    // (0x41).
    keysym -= 'a' - 'A';
  }
  out.Keysym = keysym;
  // A key that types no character gets its keysym's name as text, such as "Return".
  if (const Uint32 character = KeysymCharacter(keysym)) {
    out.Text = Utf8(character);
  } else if (keysym != 0) {
    const char* name = XKeysymToString(keysym);
    if (name) out.Text = name;
  }
  return out;
}

bool X11KeyDown(SDL_Keycode key, void* display) {
  const unsigned keysym = BaseKeysym(key);
  auto* x = static_cast<Display*>(display);
  const KeyCode keycode = x && keysym != 0 ? XKeysymToKeycode(x, keysym) : 0;
  if (keycode == 0) return false;
  char keys[32] = {};
  XQueryKeymap(x, keys);
  // The server's answer holds one bit for each of 256 keycodes: keycode 38 is bit 6 of byte 4.
  return (keys[keycode / 8] >> (keycode % 8)) & 1;
}
