// The screens' density for a program that is aware of each monitor's: the
// system's, for a window about to open, and the one of the monitor a window
// is on. Windows before 10 has no calls for it; there every screen has the
// system's density, read from a screen DC.
#pragma once

#include "platform/win32/win32_api.h"

int SystemPixelsPerInch();
int WindowPixelsPerInch(HWND window);
