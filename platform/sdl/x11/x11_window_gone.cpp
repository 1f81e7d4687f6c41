// The windows watched for their destruction, and the X error handler that
// takes an error on one of them as news that it is gone.
#include "platform/sdl/x11/x11_window_gone.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/sdl/x11/x11_window_of.h"

namespace {

// Plain pointers: nothing here is destroyed at exit, when the last windows
// still go (the application object's destructor runs after ours would).
TX11WindowGone* Watches = nullptr;
XErrorHandler PreviousHandler = nullptr;

}  // namespace

struct TX11ErrorHandler {
  static int OnXError(Display* display, XErrorEvent* error) {
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        TX11WindowGone::MarkGone(error->resourceid))
      return 0;
    return PreviousHandler ? PreviousHandler(display, error) : 0;
  }
};

TX11WindowGone::TX11WindowGone(SDL_Window* window) : windowId_(SDL_GetWindowID(window)) {
  const TX11Window x11 = X11WindowOf(window);
  if (!x11.Connection) return;
  display_ = x11.Connection;
  xwindow_ = x11.Id;
  next_ = Watches;
  Watches = this;
  // Once, after SDL's own handler, which ours hands every other error on to.
  static const bool installed = [] {
    PreviousHandler = XSetErrorHandler(TX11ErrorHandler::OnXError);
    return true;
  }();
  (void)installed;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(Watch, this);
}

TX11WindowGone::~TX11WindowGone() {
  if (!xwindow_) return;
  SDL_DelEventWatch(Watch, this);
  for (TX11WindowGone** link = &Watches; *link; link = &(*link)->next_)
    if (*link == this) {
      *link = next_;
      break;
    }
}

bool TX11WindowGone::MarkGone(unsigned long xwindow) {
  for (TX11WindowGone* watch = Watches; watch; watch = watch->next_)
    if (watch->xwindow_ == xwindow) {
      watch->gone_ = true;
      return true;
    }
  return false;
}

bool TX11WindowGone::Gone() const { return gone_; }

void TX11WindowGone::Destroy(SDL_Window* window) const {
  if (!gone_) {
    SDL_DestroyWindow(window);
    return;
  }
  auto* display = static_cast<Display*>(display_);
  // What SDL waits for as it hides the window; left over if it does not.
  XEvent unmap{};
  unmap.type = UnmapNotify;
  unmap.xunmap.display = display;
  unmap.xunmap.event = xwindow_;
  unmap.xunmap.window = xwindow_;
  XPutBackEvent(display, &unmap);
  SDL_DestroyWindow(window);
  // Still watched: the errors of destroying it are taken as what they are.
  XSync(display, False);
}

int SDLCALL TX11WindowGone::Watch(void* self, SDL_Event* event) {
  auto* watch = static_cast<TX11WindowGone*>(self);
  if (!IsX11Event(*event)) return 0;
  const XEvent& xevent = event->syswm.msg->msg.x11.event;
  if (xevent.type == DestroyNotify && xevent.xdestroywindow.window == watch->xwindow_ && !watch->closeQueued_) {
    watch->gone_ = true;
    watch->closeQueued_ = true;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = watch->windowId_;
    SDL_PushEvent(&close);
  }
  return 0;
}
