// Alive during a dance on Wayland: the compositor pings its clients (when a
// window is closed or clicked, say) and offers to kill one that does not
// answer within seconds, while a dance handles no events for longer.
#pragma once

#include <SDL.h>

// Lets SDL read and dispatch window's Wayland display now, and sends the
// answers at once: pings are answered, while input read meanwhile waits in
// SDL's queue for the loop, after the dance. Nothing off Wayland.
void AnswerWaylandPings(SDL_Window* window);
