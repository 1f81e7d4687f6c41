// The seat's capabilities, the keyboard's keymap event; its other events are
// someone else's business (SDL's keyboard gets them too).
#include "platform/sdl/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <string>

namespace {

// Seat version 5 has release; 4 is the first with repeat_info, which the
// listener below answers.
constexpr std::uint32_t SeatVersion = 5;

// These do nothing but must exist: libwayland aborts when an event arrives whose listener slot is
// null.
void SeatName(void*, wl_seat*, const char*) {}
void Enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void Leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

// The keymap's text, read from the descriptor the compositor shares.
std::string ReadKeymap(int fd, std::uint32_t size) {
  // mmap() refuses a length of zero.
  if (size == 0) return {};
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return {};
  const char* text = static_cast<const char*>(map);
  // The size sent counts the closing NUL, so 5 bytes of "abcd" and NUL give 4 characters; without
  // a NUL the copy ends at size, inside the mapping.
  std::string keymap(text, std::find(text, text + size, '\0'));
  munmap(map, size);
  return keymap;
}

}  // namespace

// Binding above the advertised version is a protocol error, hence the lower of the two: 8
// advertised binds 5, 3 binds 3.
TWaylandKeyboard::TWaylandKeyboard(wl_registry* registry, std::uint32_t name, std::uint32_t version)
    : seat_(static_cast<wl_seat*>(
          wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, SeatVersion)))) {
  static const wl_seat_listener listener = {Capabilities, SeatName};
  if (seat_) wl_seat_add_listener(seat_, &listener, this);
}

TWaylandKeyboard::~TWaylandKeyboard() {
  ReleaseKeyboard();
  if (!seat_) return;
  // An older seat does not know the release request, so there only the client's proxy is freed.
  if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
    wl_seat_release(seat_);
  else
    wl_seat_destroy(seat_);
}

void TWaylandKeyboard::ReleaseKeyboard() {
  if (!keyboard_) return;
  if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
    wl_keyboard_release(keyboard_);
  else
    wl_keyboard_destroy(keyboard_);
  // Null again, so that Capabilities can take a new keyboard when one is plugged back in.
  keyboard_ = nullptr;
}

void TWaylandKeyboard::Capabilities(void* self, wl_seat* seat, std::uint32_t capabilities) {
  auto& keyboard = *static_cast<TWaylandKeyboard*>(self);
  const bool has = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  // Capabilities may be sent again while a keyboard is held; it is then kept, not fetched twice.
  if (has && !keyboard.keyboard_) {
    static const wl_keyboard_listener listener = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};
    keyboard.keyboard_ = wl_seat_get_keyboard(seat);
    if (keyboard.keyboard_) wl_keyboard_add_listener(keyboard.keyboard_, &listener, self);
  } else if (!has) {
    keyboard.ReleaseKeyboard();
    keyboard.layout_.reset();
  }
}

void TWaylandKeyboard::Keymap(void* self, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
  auto& keyboard = *static_cast<TWaylandKeyboard*>(self);
  // A keymap that cannot be read comes as empty text and still replaces the former layout; another
  // format leaves that layout as it was.
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) keyboard.layout_ = std::make_unique<TWaylandKeyLayout>(ReadKeymap(fd, size));
  // The descriptor is ours whatever the format, and would leak with each keymap event.
  close(fd);
}
