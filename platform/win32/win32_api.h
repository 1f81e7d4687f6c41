// The one way the backend includes the Windows API: the files layer's, and the
// forms layer's DEFAULT_CHARSET kept visible.
#pragma once

#include "platform/files/windows_api.h"

// wingdi.h makes DEFAULT_CHARSET a macro, which would hide the forms layer's
// enumerator of the same name and value; the enumerator serves both.
#undef DEFAULT_CHARSET
