// SDL's window-manager information, read for Wayland.
#include "platform/sdl/wayland/wayland_window_of.h"

#include <SDL_syswm.h>

#include <cstring>

// Recognises Wayland by SDL's driver name, and takes a window's display and surface from SDL's own
// record of it.
bool IsWayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

TWaylandWindow WaylandWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version, so it is filled in before the call.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return {};
  return {info.info.wl.display, info.info.wl.surface};
}
