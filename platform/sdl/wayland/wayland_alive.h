// Alive during a dance on Wayland: the compositor pings its clients (when a
// window is closed or clicked, say) and offers to kill one that does not
// answer within seconds, while a dance handles no events for longer.
#pragma once

#include <SDL.h>

struct wl_display;

// Lets SDL read and dispatch window's Wayland display now, and sends the
// answers at once: pings are answered, while input read meanwhile waits in
// SDL's queue for the loop, after the dance. Nothing off Wayland.
void AnswerWaylandPings(SDL_Window* window);
// The same on display, read and dispatched by pump (SDL_PumpEvents for the
// one above). What pump answers, it leaves buffered; it leaves here before
// the call returns, not with the next frame or after whatever long work
// (the next picture's load) comes before one.
void AnswerWaylandPings(wl_display* display, void (*pump)());
