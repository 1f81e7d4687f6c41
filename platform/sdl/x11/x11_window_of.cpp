// SDL's window-manager information, read for X11.
#include "platform/sdl/x11/x11_window_of.h"

#include <SDL_syswm.h>

#include <cstring>

bool IsX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

TX11Window X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of info the caller was built with, so it is set
  // before the call.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

bool IsX11Event(const SDL_Event& event) {
  // The type is tested first, since syswm shares a union with the other events.
  return event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11;
}
