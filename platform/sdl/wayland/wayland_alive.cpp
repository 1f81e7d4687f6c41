// SDL's pump answers xdg_wm_base's pings; ours sends the pongs it leaves buffered.
#include "platform/sdl/wayland/wayland_alive.h"

#include <wayland-client.h>

#include "platform/sdl/wayland/wayland_display_lost.h"
#include "platform/sdl/wayland/wayland_window_of.h"

void AnswerWaylandPings(SDL_Window* window) {
  wl_display* display = WaylandWindowOf(window).Display;
  if (display) AnswerWaylandPings(display, SDL_PumpEvents);
}

void AnswerWaylandPings(wl_display* display, void (*pump)()) {
  // SDL's pump never returns from libdecor's dispatch on a dead display.
  EndIfWaylandDisplayLost(display);
  pump();
  wl_display_flush(display);
}
