// Frame extents through EWMH on X11: _NET_REQUEST_FRAME_EXTENTS before
// mapping where the manager answers it, _NET_FRAME_EXTENTS whenever it changes.
#include "platform/sdl/x11/x11_frame_placement.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

#include "platform/sdl/x11/x11_properties.h"
#include "platform/sdl/x11/x11_window_of.h"

namespace {

// Only a manager that lists the request is waited for, and not for long: an
// answer that comes later still fits the window once it is managed.
constexpr Uint32 ExtentsTimeoutMs = 100;

std::optional<TFrameExtents> ReadFrameExtents(Display* display, Window window, Atom property) {
  const auto values = ReadProperty32(display, window, property, XA_CARDINAL);
  if (values.size() != 4) return std::nullopt;
  return TFrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                       static_cast<int>(values[3])};
}

std::optional<TFrameExtents> RequestFrameExtents(Display* display, Window window, Atom property) {
  if (!WindowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) return std::nullopt;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  // Polling the property leaves the events in Xlib's queue for SDL.
  const Uint32 start = SDL_GetTicks();
  while (SDL_GetTicks() - start < ExtentsTimeoutMs) {
    if (auto extents = ReadFrameExtents(display, window, property)) return extents;
    SDL_Delay(2);
  }
  return std::nullopt;
}

}  // namespace

TFramePlacement::TFramePlacement(SDL_Window* window, int left, int top, int width, int height,
                                 const TFrameExtents& assumed)
    : width_(width), height_(height) {
  const TX11Window x11 = X11WindowOf(window);
  auto* display = static_cast<Display*>(x11.Connection);
  if (!display || !HasWindowManager(display)) {
    SDL_SetWindowSize(window, width - assumed.Left - assumed.Right, height - assumed.Top - assumed.Bottom);
    SDL_SetWindowPosition(window, left + assumed.Left, top + assumed.Top);
    return;
  }
  const Window xwindow = x11.Id;
  display_ = display;
  xwindow_ = xwindow;
  extentsAtom_ = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  frame_ = RequestFrameExtents(display, xwindow, extentsAtom_).value_or(TFrameExtents{});
  clientWidth_ = width - frame_.Left - frame_.Right;
  clientHeight_ = height - frame_.Top - frame_.Bottom;
  SDL_SetWindowSize(window, clientWidth_, clientHeight_);
  // North-west gravity: the manager puts the frame's corner where the
  // client asks to be, so ask for the outer corner; a later resize keeps it.
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  XGetWMNormalHints(display, xwindow, hints, &supplied);
  hints->flags |= USPosition | PWinGravity;
  hints->x = left;
  hints->y = top;
  hints->win_gravity = NorthWestGravity;
  XSetWMNormalHints(display, xwindow, hints);
  XFree(hints);
  XMoveWindow(display, xwindow, left, top);
  XFlush(display);
  // The manager's changes of the property come as X events SDL passes on.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(Watch, this);
}

TFramePlacement::~TFramePlacement() {
  if (display_) SDL_DelEventWatch(Watch, this);
}

int SDLCALL TFramePlacement::Watch(void* self, SDL_Event* event) {
  auto* placement = static_cast<TFramePlacement*>(self);
  if (!IsX11Event(*event)) return 0;
  const XEvent& xevent = event->syswm.msg->msg.x11.event;
  if (xevent.type == PropertyNotify && xevent.xproperty.window == placement->xwindow_ &&
      xevent.xproperty.atom == placement->extentsAtom_)
    placement->FitToFrame();
  return 0;
}

void TFramePlacement::FitToFrame() {
  auto* display = static_cast<Display*>(display_);
  const auto frame = ReadFrameExtents(display, xwindow_, extentsAtom_);
  if (!frame || *frame == frame_) return;
  // A client the user (or a maximise) has resized since is theirs.
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow_, &attributes) || attributes.width != clientWidth_ ||
      attributes.height != clientHeight_)
    return;
  frame_ = *frame;
  clientWidth_ = width_ - frame_.Left - frame_.Right;
  clientHeight_ = height_ - frame_.Top - frame_.Bottom;
  // SDL learns the new size from the server, as after any resize.
  XResizeWindow(display, xwindow_, static_cast<unsigned>(clientWidth_), static_cast<unsigned>(clientHeight_));
  XFlush(display);
}
