// The one way the backend includes the Windows API.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// wingdi.h makes DEFAULT_CHARSET a macro, which would hide the forms layer's
// enumerator of the same name and value; the enumerator serves both.
#undef DEFAULT_CHARSET
