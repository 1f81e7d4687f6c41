// wm-message close|above WINDOW-ID: asks the window manager, as a pager or a
// taskbar would, to close a window (_NET_CLOSE_WINDOW, with the server's time)
// or to keep it above the others (_NET_WM_STATE), which its answer shows.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The server's current time: the timestamp of a change to a window of ours.
Time ServerTime(Display* display) {
  const Window self =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);
  XSelectInput(display, self, PropertyChangeMask);
  const Atom stamp = XInternAtom(display, "_DANSE_TIMESTAMP", False);
  XChangeProperty(display, self, stamp, stamp, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display, self, PropertyChangeMask, &event);
  XDestroyWindow(display, self);
  return event.xproperty.time;
}

}  // namespace

int main(int argc, char** argv) {
  const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
  const bool above = argc == 3 && std::strcmp(argv[1], "above") == 0;
  if (!close && !above) {
    std::fprintf(stderr, "usage: wm-message close|above WINDOW-ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  constexpr long SourcePager = 2;
  constexpr long StateAdd = 1;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(argv[2], nullptr, 0);
  event.xclient.format = 32;
  if (close) {
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.data.l[0] = static_cast<long>(ServerTime(display));
    event.xclient.data.l[1] = SourcePager;
  } else {
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.data.l[0] = StateAdd;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    event.xclient.data.l[3] = SourcePager;
  }
  const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                               SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
  XCloseDisplay(display);
  return sent ? 0 : 1;
}
