// The desktop's density on X11, as its settings give it: GDK_SCALE when set
// (the whole desktop at that multiple), else the Xft.dpi resource of the
// root window, which desktops set to 96 times their scale.
#pragma once

#include <string>

// In pixels per inch; 96 when neither says. display is a Display*.
int X11PixelsPerInch(void* display);
// The parts, for tests: GDK_SCALE's value (null when unset) as pixels per
// inch, and the Xft.dpi line of a resource database's text (as xrdb loads
// it: "name:\tvalue" lines), each 0 when it says nothing usable.
int GdkScalePixelsPerInch(const char* value);
int XftDpiPixelsPerInch(const std::string& resources);
