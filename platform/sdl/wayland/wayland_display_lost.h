// Ending the program when the Wayland compositor goes away: libwayland only
// fails every later call, and SDL tells the hang-up as a quit, like a close.
#pragma once

struct wl_display;

// Whether display's connection is dead: libwayland has met a fatal error on
// it, or the compositor has hung up and nobody has read it yet.
bool WaylandDisplayLost(wl_display* display);

// When display is lost, ends the program at once with one line naming it on
// standard error and status 1; otherwise returns. Nothing more may be shown
// on a display that is gone, and the windows' destructors would talk to it.
void EndIfWaylandDisplayLost(wl_display* display);
// Ends the program so, whatever the display's state: from any thread, for one
// that saw the hang-up itself.
[[noreturn]] void EndOnLostWaylandDisplay();
