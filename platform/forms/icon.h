// Icons kept in the program as XPM text (which is also C source), turned
// into pictures for a window's icon.
#pragma once

#include "platform/graphics/bitmap.h"

// The picture an XPM describes: one character per pixel and "c #RRGGBB"
// colours. Raises EInvalidGraphic for anything else.
TBitmap IconFromXpm(const char* const* xpm);
