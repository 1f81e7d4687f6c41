// The hang-up watch's thread: a poll() on the socket and on a pipe that ends it.
#include "platform/sdl/wayland/wayland_hang_up_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <system_error>

#include "platform/sdl/wayland/wayland_display_lost.h"
#include "platform/sdl/wayland/wayland_window_of.h"

namespace {

int FdOf(SDL_Window* window) {
  wl_display* display = WaylandWindowOf(window).Display;
  return display ? wl_display_get_fd(display) : -1;
}

}  // namespace

TWaylandHangUpWatch::TWaylandHangUpWatch(SDL_Window* window) : TWaylandHangUpWatch(FdOf(window)) {}

TWaylandHangUpWatch::TWaylandHangUpWatch(int fd) {
  if (fd < 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
  try {
    thread_ = std::thread(Watch, fd, stop_[0]);
  } catch (const std::system_error&) {
    // No thread to be had: the window is shown unwatched, as it was before.
  }
}

TWaylandHangUpWatch::~TWaylandHangUpWatch() {
  if (thread_.joinable()) {
    // An empty pipe always has room for the byte.
    const char stop = 0;
    while (write(stop_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (const int end : stop_)
    if (end >= 0) close(end);
}

void TWaylandHangUpWatch::Watch(int fd, int stop) {
  // Hang-ups and errors are reported whatever is asked; the socket's input is SDL's to read.
  pollfd entries[2] = {{fd, 0, 0}, {stop, POLLIN, 0}};
  for (;;) {
    const int ready = poll(entries, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || entries[1].revents != 0 || (entries[0].revents & POLLNVAL) != 0) return;
    if ((entries[0].revents & (POLLHUP | POLLERR)) != 0) EndOnLostWaylandDisplay();
  }
}
