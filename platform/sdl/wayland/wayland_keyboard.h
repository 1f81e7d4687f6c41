// TWaylandKeyboard: a keyboard object of our own on the compositor's seat,
// for its layout alone (SDL keeps its own keymap to itself): the compositor
// sends the keymap to each keyboard, at once and whenever it changes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sdl/wayland/wayland_key_layout.h"

struct wl_keyboard;
struct wl_registry;
struct wl_seat;

class TWaylandKeyboard {
 public:
  // Binds the seat registry advertised as name at version; its events go to
  // the registry's queue.
  TWaylandKeyboard(wl_registry* registry, std::uint32_t name, std::uint32_t version);
  ~TWaylandKeyboard();
  TWaylandKeyboard(const TWaylandKeyboard&) = delete;
  TWaylandKeyboard& operator=(const TWaylandKeyboard&) = delete;

  // The layout last sent, or null while none came (the seat may have no
  // keyboard yet).
  const TKeyLayout* Layout() const { return layout_ && layout_->Valid() ? layout_.get() : nullptr; }

 private:
  static void Capabilities(void* self, wl_seat* seat, std::uint32_t capabilities);
  static void Keymap(void* self, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd, std::uint32_t size);
  void ReleaseKeyboard();

  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  std::unique_ptr<TWaylandKeyLayout> layout_;
};
