// A lost compositor told apart from a close, and the program's end on it.
#include "platform/sdl/wayland/wayland_display_lost.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The display as libwayland names it when it connects.
const char* DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? name : "wayland-0";
}

}  // namespace

bool WaylandDisplayLost(wl_display* display) {
  if (!display) return false;
  if (wl_display_get_error(display) != 0) return true;
  pollfd entry{wl_display_get_fd(display), 0, 0};  // hang-ups and errors are reported whatever is asked
  return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void EndIfWaylandDisplayLost(wl_display* display) {
  if (WaylandDisplayLost(display)) EndOnLostWaylandDisplay();
}

void EndOnLostWaylandDisplay() {
  char line[256];
  const int length = std::snprintf(line, sizeof line, "lost the connection to the display %s\n", DisplayName());
  if (length > 0) {
    // One write, so the line comes whole; if it fails there is nobody left to tell.
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(length), sizeof line - 1));
  }
  _exit(1);
}
