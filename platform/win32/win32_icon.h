// The program's icon as Windows programs carry it: the MAINICON resource of the .exe.
#pragma once

#include "platform/win32/win32_handles.h"

// The image of the MAINICON group nearest to size x size pixels; null when the
// running program has no such resource (a test program, say).
TIconHandle LoadProgramIcon(int size);
