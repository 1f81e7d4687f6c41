// Whether the X display that DISPLAY names answers at all, within a bound:
// Xlib waits for ever on a server that takes the connection and says nothing.
#pragma once

#include <string>

#include "platform/posix/deadline_io.h"

enum TDisplayAnswer {
  daAnswers,   // the server replied to the connection setup
  daAbsent,    // nothing listens there, or it hung up (Xlib says so itself)
  daSilent,    // no connection or no whole reply in time (a lost host, a hung server)
  daUnchecked  // a form of DISPLAY we do not check (a socket path, DECnet)
};

// Connects as Xlib would for display (":0", "unix:0.1", "host:10") and
// waits at most timeoutMs in all, the connect included, for the whole of the
// server's reply, however slowly it comes.
// When the server answers and kept is given, the connection is handed over
// open; otherwise it is closed.
TDisplayAnswer ProbeX11Display(const std::string& display, int timeoutMs, TFd* kept = nullptr);

// How long the X server may take to answer before the program gives up.
constexpr int X11AnswerTimeoutMs = 3000;

// Raises Exception when SDL would open an X display (DISPLAY set, no other
// video driver asked for) that does not answer within X11AnswerTimeoutMs.
// Returns the check's connection, open: hold it until SDL has its own, since a
// server that sees its last client go resets and turns SDL away meanwhile.
TFd GuardX11Display();
