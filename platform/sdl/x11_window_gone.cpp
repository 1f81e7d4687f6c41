// The windows watched for their destruction, and the X error handler that
// takes an error on one of them as news that it is gone.
#include "platform/sdl/x11_window_gone.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <set>

namespace {

// Every id stays known once seen: errors on a window come in after the
// window and its watch are gone, as SDL destroys it at the end.
std::set<Window>& KnownWindows() {
  static std::set<Window> windows;
  return windows;
}

std::set<Window>& GoneWindows() {
  static std::set<Window> windows;
  return windows;
}

XErrorHandler PreviousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  const auto window = static_cast<Window>(error->resourceid);
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && KnownWindows().contains(window)) {
    GoneWindows().insert(window);
    return 0;
  }
  return PreviousHandler ? PreviousHandler(display, error) : 0;
}

}  // namespace

TX11WindowGone::TX11WindowGone(SDL_Window* window) : windowId_(SDL_GetWindowID(window)) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  xwindow_ = info.info.x11.window;
  KnownWindows().insert(xwindow_);
  // Once, after SDL's own handler, which ours hands every other error on to.
  static const bool installed = [] {
    PreviousHandler = XSetErrorHandler(OnXError);
    return true;
  }();
  (void)installed;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(Watch, this);
}

TX11WindowGone::~TX11WindowGone() {
  if (xwindow_) SDL_DelEventWatch(Watch, this);
}

bool TX11WindowGone::Gone() const { return xwindow_ && GoneWindows().contains(xwindow_); }

void TX11WindowGone::Destroy(TSdlWindowHandle& window) const {
  if (!Gone()) {
    window.reset();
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
  window.reset();
  XSync(display, False);
}

int SDLCALL TX11WindowGone::Watch(void* self, SDL_Event* event) {
  auto* watch = static_cast<TX11WindowGone*>(self);
  if (event->type != SDL_SYSWMEVENT || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& xevent = event->syswm.msg->msg.x11.event;
  if (xevent.type == DestroyNotify && xevent.xdestroywindow.window == watch->xwindow_ && !watch->closeQueued_) {
    GoneWindows().insert(watch->xwindow_);
    watch->closeQueued_ = true;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = watch->windowId_;
    SDL_PushEvent(&close);
  }
  return 0;
}
