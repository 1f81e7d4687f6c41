// The X side of a window's published text.
#include "platform/sdl/x11_text_property.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

// Finds the X window behind an SDL window and replaces the named property with the text's raw
// bytes; when SDL reports no X11 window it returns without doing anything.
void SetX11TextProperty(SDL_Window* window, const char* property, const std::string& text) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, property, False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  // Xlib buffers requests, so without this the change could stay unsent until some later call.
  XFlush(display);
}
