// held-key KEYSYM WINDOW-ID: waits until the X server has the key up, or has
// sent the window a repeat of it (the server repeats a key held down), and
// says which: "up" or "repeated". Exits 1 if neither came within 60 s.
#include <X11/Xlib.h>
#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool Down(Display* display, KeyCode keycode) {
  char keys[32] = {};
  XQueryKeymap(display, keys);
  return (keys[keycode / 8] >> (keycode % 8)) & 1;
}

// Waits up to 100 ms for the display to have something to read.
void WaitABit(Display* display) {
  fd_set fds;
  FD_ZERO(&fds);
  FD_SET(ConnectionNumber(display), &fds);
  timeval wait{0, 100000};
  select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &wait);
}

// What the server does first: "up", "repeated", or nothing within 60 s.
const char* Watch(Display* display, KeyCode keycode) {
  const std::time_t end = std::time(nullptr) + 60;
  while (std::time(nullptr) < end) {
    if (!Down(display, keycode)) return "up";
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == KeyPress && event.xkey.keycode == keycode) return "repeated";
    }
    WaitABit(display);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: held-key KEYSYM WINDOW-ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const KeyCode keycode = XKeysymToKeycode(display, XStringToKeysym(argv[1]));
  const char* seen = nullptr;
  if (keycode != 0) {
    // Several clients may listen to a window's keys; the server sends each a copy.
    XSelectInput(display, std::strtoul(argv[2], nullptr, 0), KeyPressMask);
    seen = Watch(display, keycode);
  } else {
    std::fprintf(stderr, "held-key: no key %s\n", argv[1]);
  }
  XCloseDisplay(display);
  if (seen) std::puts(seen);
  return seen ? 0 : keycode == 0 ? 2 : 1;
}
