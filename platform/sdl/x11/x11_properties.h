// The window-manager properties (ICCCM, EWMH) of X windows that the backend
// reads and writes itself, where SDL has no call for them.
#pragma once

#include <X11/Xlib.h>

#include <vector>

// A 32-bit property's values (window ids, atoms, cardinals); empty when it is
// missing or of another type.
std::vector<long> ReadProperty32(Display* display, Window window, Atom property, Atom type);
// EWMH: a running window manager names a child window that names itself.
bool HasWindowManager(Display* display);
// Whether the running window manager lists the atom called name in _NET_SUPPORTED.
bool WindowManagerSupports(Display* display, const char* name);
// The server's time now, read from a change to a property of window, which
// must select PropertyChangeMask (SDL's windows do).
Time ServerTime(Display* display, Window window);
