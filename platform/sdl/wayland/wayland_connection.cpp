// The registry on our own queue: the seat and gtk_shell1 bound as they are
// advertised, one round trip at the start.
#include "platform/sdl/wayland/wayland_connection.h"

#include <wayland-client.h>

#include <cstring>
#include <utility>

#include "platform/sdl/wayland/wayland_display_lost.h"
#include "platform/sdl/wayland/wayland_keyboard.h"
#include "platform/sdl/wayland/wayland_window_of.h"

struct TWaylandConnection::TGlobals {
  explicit TGlobals(wl_display* display);
  ~TGlobals();
  TGlobals(const TGlobals&) = delete;
  TGlobals& operator=(const TGlobals&) = delete;

  static void Global(void* self, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

  wl_display* Display;
  wl_event_queue* Queue;
  wl_registry* Registry = nullptr;
  std::unique_ptr<TWaylandKeyboard> Keyboard;
  std::unique_ptr<TGtkShell> GtkShell;
};

TWaylandConnection::TGlobals::TGlobals(wl_display* display) : Display(display), Queue(wl_display_create_queue(display)) {
  // The registry made through a wrapper of the display that sends to our queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (!Queue || !wrapper) return;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), Queue);
  Registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  static const wl_registry_listener listener = {Global, GlobalRemove};
  if (Registry && wl_registry_add_listener(Registry, &listener, this) == 0) wl_display_roundtrip_queue(display, Queue);
}

TWaylandConnection::TGlobals::~TGlobals() {
  Keyboard.reset();
  GtkShell.reset();
  if (Registry) wl_registry_destroy(Registry);
  if (Queue) wl_event_queue_destroy(Queue);
}

void TWaylandConnection::TGlobals::Global(void* self, wl_registry* registry, std::uint32_t name,
                                          const char* interface, std::uint32_t version) {
  auto& globals = *static_cast<TGlobals*>(self);
  // The first seat: the one a person types at.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.Keyboard)
    globals.Keyboard = std::make_unique<TWaylandKeyboard>(registry, name, version);
  else if (std::strcmp(interface, GtkShellInterfaceName) == 0 && !globals.GtkShell)
    globals.GtkShell = std::make_unique<TGtkShell>(registry, name);
}

TWaylandConnection::TWaylandConnection() = default;

TWaylandConnection::TWaylandConnection(SDL_Window* window) : display_(WaylandWindowOf(window).Display) {
  if (display_) globals_ = std::make_unique<TGlobals>(display_);
}

TWaylandConnection::~TWaylandConnection() = default;
TWaylandConnection::TWaylandConnection(TWaylandConnection&& other) noexcept
    : display_(std::exchange(other.display_, nullptr)), globals_(std::move(other.globals_)) {}
TWaylandConnection& TWaylandConnection::operator=(TWaylandConnection&& other) noexcept {
  display_ = std::exchange(other.display_, nullptr);
  globals_ = std::move(other.globals_);
  return *this;
}

int TWaylandConnection::Fd() const { return display_ ? wl_display_get_fd(display_) : -1; }

bool TWaylandConnection::PrepareWait() {
  if (!display_) return false;
  if (globals_->Queue) wl_display_dispatch_queue_pending(display_, globals_->Queue);
  // Another reader of the socket (EGL's, our round trip) may have queued
  // SDL's events meanwhile: libwayland refuses to read while any wait. The
  // read itself is left to SDL (one thread: nobody reads before our poll()).
  if (wl_display_prepare_read(display_) != 0) return false;
  wl_display_cancel_read(display_);
  wl_display_flush(display_);
  return true;
}

std::unique_ptr<TGtkModal> TWaylandConnection::MarkModal(SDL_Window* window) {
  if (!display_ || !globals_->GtkShell) return nullptr;
  auto modal = globals_->GtkShell->MarkModal(WaylandWindowOf(window).Surface);
  wl_display_flush(display_);
  return modal;
}

const TKeyLayout* TWaylandConnection::KeyLayout() {
  if (!display_ || !globals_->Keyboard) return nullptr;
  // A keymap may have come since the last wait.
  wl_display_dispatch_queue_pending(display_, globals_->Queue);
  return globals_->Keyboard->Layout();
}

void TWaylandConnection::EndIfLost() const { EndIfWaylandDisplayLost(display_); }
