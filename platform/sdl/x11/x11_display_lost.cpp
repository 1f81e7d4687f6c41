// Xlib's own handler calls exit(), whose destructors close the windows over
// the dead connection and can loop in Xlib for ever; ours leaves at once.
#include "platform/sdl/x11/x11_display_lost.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

int DisplayLost(Display* display) {
  char line[256];
  const int length = std::snprintf(line, sizeof line, "lost the connection to the display %s\n",
                                   display ? DisplayString(display) : "");
  if (length > 0) {
    // One write, so the line comes whole; if it fails there is nobody left to tell.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, static_cast<std::size_t>(length));
  }
  _exit(1);
}

}  // namespace

void EndOnLostX11Display() {
  // A write to the dead socket then fails instead of killing the program
  // with SIGPIPE, so that the handler gets to say what happened.
  std::signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(DisplayLost);
}
