// wl_shm buffers on an event queue of our own, read and served here: a dance
// handles no events, and SDL's dispatch must never run their listeners.
#include "platform/sdl/wayland/wayland_shm_screen.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/basics/exceptions.h"
#include "platform/sdl/wayland/wayland_display_lost.h"
#include "platform/sdl/wayland/wayland_window_of.h"

namespace {

// A failure on a display that is gone ends the program with its one line:
// no box can be shown there. Otherwise it is an error like any other.
[[noreturn]] void Failed(wl_display* display, const char* what) {
  EndIfWaylandDisplayLost(display);
  throw Exception(what);
}

}  // namespace

struct TWaylandShmScreen::TConnection {
  explicit TConnection(SDL_Window* window);
  ~TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  // Reads what the compositor sent (SDL's own news waits in SDL's queue) and
  // runs our listeners; with wait, first waits for something to come.
  void Serve(bool wait);

  static void Global(void* self, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t);
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

  wl_display* Display = nullptr;
  wl_surface* Surface = nullptr;  // SDL's
  wl_event_queue* Queue = nullptr;
  wl_registry* Registry = nullptr;
  wl_shm* Shm = nullptr;
};

TWaylandShmScreen::TConnection::TConnection(SDL_Window* window) {
  const TWaylandWindow wayland = WaylandWindowOf(window);
  if (!wayland.Display || !wayland.Surface) throw Exception("no Wayland surface for the window");
  Display = wayland.Display;
  Surface = wayland.Surface;
  Queue = wl_display_create_queue(Display);
  // The registry made through a wrapper of the display that sends to our queue;
  // what is made from what it binds stays on that queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(Display));
  if (Queue && wrapper) {
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), Queue);
    Registry = wl_display_get_registry(wrapper);
  }
  if (wrapper) wl_proxy_wrapper_destroy(wrapper);
  static const wl_registry_listener listener = {Global, GlobalRemove};
  if (Registry && wl_registry_add_listener(Registry, &listener, this) == 0) wl_display_roundtrip_queue(Display, Queue);
  if (!Shm) Failed(Display, "the Wayland compositor offers no shared memory (wl_shm)");
}

TWaylandShmScreen::TConnection::~TConnection() {
  if (Shm) wl_shm_destroy(Shm);
  if (Registry) wl_registry_destroy(Registry);
  if (Queue) wl_event_queue_destroy(Queue);
}

void TWaylandShmScreen::TConnection::Global(void* self, wl_registry* registry, std::uint32_t name,
                                            const char* interface, std::uint32_t) {
  auto& connection = *static_cast<TConnection*>(self);
  if (!connection.Shm && std::strcmp(interface, wl_shm_interface.name) == 0)
    connection.Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void TWaylandShmScreen::TConnection::Serve(bool wait) {
  // On a dead display the queue's events can be neither dispatched nor
  // dropped, and this would go round for ever.
  while (wl_display_prepare_read_queue(Display, Queue) != 0)
    if (wl_display_dispatch_queue_pending(Display, Queue) < 0) Failed(Display, "the Wayland compositor is gone");
  wl_display_flush(Display);
  pollfd socket{wl_display_get_fd(Display), POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&socket, 1, wait ? -1 : 0);
  } while (ready < 0 && errno == EINTR);
  if (ready > 0) {
    if (wl_display_read_events(Display) != 0) Failed(Display, "the Wayland compositor is gone");
  } else {
    wl_display_cancel_read(Display);
  }
  if (wl_display_dispatch_queue_pending(Display, Queue) < 0) Failed(Display, "the Wayland compositor is gone");
}

struct TWaylandShmScreen::TBuffer {
  TBuffer(wl_shm* shm, int width, int height);
  ~TBuffer();
  TBuffer(const TBuffer&) = delete;
  TBuffer& operator=(const TBuffer&) = delete;

  static void Released(void* self, wl_buffer*) { static_cast<TBuffer*>(self)->Busy = false; }

  int Fd = -1;
  std::size_t Size = 0;
  void* Memory = MAP_FAILED;
  wl_shm_pool* Pool = nullptr;
  wl_buffer* Buffer = nullptr;
  bool Busy = false;  // attached, and not yet given back
  TRect Stale;        // what changed since it was last filled
};

TWaylandShmScreen::TBuffer::TBuffer(wl_shm* shm, int width, int height)
    : Size(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4), Stale{0, 0, width, height} {
  Fd = memfd_create("danse", MFD_CLOEXEC);
  if (Fd < 0 || ftruncate(Fd, static_cast<off_t>(Size)) != 0) throw EOutOfMemory();
  Memory = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
  if (Memory == MAP_FAILED) throw EOutOfMemory();
  Pool = wl_shm_create_pool(shm, Fd, static_cast<std::int32_t>(Size));
  // XRGB8888 is a little-endian 0x00RRGGBB word: our pixels as they are.
  Buffer = Pool ? wl_shm_pool_create_buffer(Pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888) : nullptr;
  if (!Buffer) throw EOutOfMemory();
  static const wl_buffer_listener listener = {Released};
  wl_buffer_add_listener(Buffer, &listener, this);
}

TWaylandShmScreen::TBuffer::~TBuffer() {
  if (Buffer) wl_buffer_destroy(Buffer);
  if (Pool) wl_shm_pool_destroy(Pool);
  if (Memory != MAP_FAILED) munmap(Memory, Size);
  if (Fd >= 0) close(Fd);
}

TWaylandShmScreen::TWaylandShmScreen(SDL_Window* window) : connection_(std::make_unique<TConnection>(window)) {}

TWaylandShmScreen::~TWaylandShmScreen() {
  for (auto& buffer : buffers_) buffer.reset();
  wl_display_flush(connection_->Display);
}

void TWaylandShmScreen::Fit(int width, int height, int scale) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  for (auto& buffer : buffers_) buffer.reset();
  pixels_.reset();
  pixels_ = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (auto& buffer : buffers_) buffer = std::make_unique<TBuffer>(connection_->Shm, width_, height_);
  // The buffers have the output's pixels: scale times the window's size in the compositor's units.
  wl_surface_set_buffer_scale(connection_->Surface, std::max(scale, 1));
}

TSurface TWaylandShmScreen::Surface() const {
  return {pixels_.get(), width_, height_, static_cast<std::ptrdiff_t>(width_) * 4};
}

TWaylandShmScreen::TBuffer& TWaylandShmScreen::FreeBuffer() {
  connection_->Serve(false);
  for (;;) {
    for (auto& buffer : buffers_)
      if (!buffer->Busy) return *buffer;
    // The compositor gives a buffer back as soon as it has read it.
    connection_->Serve(true);
  }
}

void TWaylandShmScreen::Present(const TRect& area) {
  for (auto& buffer : buffers_) buffer->Stale = buffer->Stale.Union(area);
  TBuffer& buffer = FreeBuffer();
  // What changed since this buffer was last filled: the other one's presents and this one.
  const TRect stale = buffer.Stale;
  auto* target = static_cast<std::uint32_t*>(buffer.Memory);
  for (int y = stale.Top; y < stale.Bottom; ++y)
    std::memcpy(target + static_cast<std::size_t>(y) * width_ + stale.Left,
                pixels_.get() + static_cast<std::size_t>(y) * width_ + stale.Left,
                static_cast<std::size_t>(stale.Width()) * 4);
  buffer.Stale = {};
  buffer.Busy = true;
  wl_surface* surface = connection_->Surface;
  wl_surface_attach(surface, buffer.Buffer, 0, 0);
  // From the last buffer shown to this one, only area changed.
  wl_surface_damage_buffer(surface, area.Left, area.Top, static_cast<std::int32_t>(area.Width()),
                           static_cast<std::int32_t>(area.Height()));
  wl_surface_commit(surface);
  wl_display_flush(connection_->Display);
}
