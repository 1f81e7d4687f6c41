// Frame extents through EWMH on X11: _NET_REQUEST_FRAME_EXTENTS before
// mapping, then _NET_FRAME_EXTENTS, as SDL has no call for this.
#include "platform/sdl/window_placement.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

namespace {

// Sizes and moves a window so that its outer frame fills a given rectangle. PlaceFramedWindow
// first looks for a running X11 window manager, asks it for the frame's extents and polls for the
// answer, then takes them off the wanted size and asks for the outer corner. Off X11, or with no
// manager, the fixed DesignFrame is taken off instead. The polling blocks the caller, for about a
// second at worst.
constexpr Uint32 ExtentsTimeoutMs = 1000;

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A window-valued property, or 0; a stale window id is not an error.
Window WindowProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Window value = 0;
  // Xlib hands back format 32 items as C longs, 64 bits wide on LP64 systems, so the data is read
  // as a Window and not as a 32-bit integer.
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data && count == 1 && format == 32)
    value = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return value;
}

// EWMH: a running window manager names a child window that names itself.
bool HasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window child = WindowProperty(display, DefaultRootWindow(display), check);
  if (!child) return false;
  // X errors arrive late: this sync lets those of earlier requests reach the old handler, and the
  // one after the read brings in its own errors while they are still ignored.
  XSync(display, False);
  auto* previous = XSetErrorHandler(IgnoreXError);
  const Window self = WindowProperty(display, child, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return self == child;
}

std::optional<TFrameExtents> ReadFrameExtents(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<TFrameExtents> extents;
  if (XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && count == 4 && format == 32) {
    // The property's order is left, right, top, bottom, the same as the fields of TFrameExtents.
    const auto* values = reinterpret_cast<long*>(data);
    extents = TFrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                            static_cast<int>(values[3])};
  }
  if (data) XFree(data);
  return extents;
}

std::optional<TFrameExtents> RequestFrameExtents(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(display);
  // Polling the property leaves the events in Xlib's queue for SDL.
  const Uint32 start = SDL_GetTicks();
  // The unsigned subtraction gives the right elapsed time even when the tick counter wraps.
  while (SDL_GetTicks() - start < ExtentsTimeoutMs) {
    if (auto extents = ReadFrameExtents(display, window, property)) return extents;
    SDL_Delay(2);
  }
  return std::nullopt;
}

}  // namespace

void PlaceFramedWindow(SDL_Window* window, int left, int top, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    if (HasWindowManager(display)) {
      // No answer in time counts as a frame of zero, so the client area then gets the full width x
      // height.
      const TFrameExtents frame = RequestFrameExtents(display, xwindow).value_or(TFrameExtents{});
      SDL_SetWindowSize(window, width - frame.Left - frame.Right, height - frame.Top - frame.Bottom);
      // North-west gravity: the manager puts the frame's corner where the
      // client asks to be, so ask for the outer corner.
      XSizeHints* hints = XAllocSizeHints();
      long supplied = 0;
      // Reads the hints already on the window, so that writing them back below keeps the ones not
      // changed here.
      XGetWMNormalHints(display, xwindow, hints, &supplied);
      hints->flags |= USPosition | PWinGravity;
      hints->x = left;
      hints->y = top;
      hints->win_gravity = NorthWestGravity;
      XSetWMNormalHints(display, xwindow, hints);
      XFree(hints);
      XMoveWindow(display, xwindow, left, top);
      XFlush(display);
      return;
    }
  }
  // With DesignFrame's 8, 8, 31, 8, a frame of 400 x 300 at (100, 50) leaves a client area of 384
  // x 261 at (108, 81).
  SDL_SetWindowSize(window, width - DesignFrame.Left - DesignFrame.Right,
                    height - DesignFrame.Top - DesignFrame.Bottom);
  SDL_SetWindowPosition(window, left + DesignFrame.Left, top + DesignFrame.Top);
}
