// Whether the Wayland compositor that libwayland would connect to answers at
// all, within a bound: libwayland waits for ever on a socket that takes the
// connection and says nothing, and SDL_Init does its first round trip there.
#pragma once

#include <string>

// Where libwayland connects for WAYLAND_DISPLAY's value name (empty: unset)
// under the runtime folder runtimeDir (empty: unset): an absolute name as it
// is, else the name, "wayland-0" by default, in that folder; empty when there
// is nowhere to connect to.
std::string WaylandSocketPath(const std::string& name, const std::string& runtimeDir);

enum TWaylandAnswer {
  waAnswers,  // the compositor answered a round trip
  waAbsent,   // nothing listens there, or it hung up
  waSilent    // no connection, or no answer, in time
};

// Connects to the socket at path and asks for a round trip, waiting at most
// timeoutMs in all, the connect included.
TWaylandAnswer ProbeWaylandSocket(const std::string& path, int timeoutMs);

// How long the compositor may take to answer before the program gives up.
constexpr int WaylandAnswerTimeoutMs = 3000;

// Raises Exception when SDL may open a Wayland display (no other video driver
// asked for, and no X display taken instead: xTaken) whose compositor does
// not answer within WaylandAnswerTimeoutMs.
void GuardWaylandDisplay(bool xTaken);
