// A window icon made from one of the library's pictures.
#pragma once

#include "platform/graphics/bitmap.h"
#include "platform/win32/handles.h"

// Opaque, at the picture's size; null when the picture is empty or the system refuses.
TIconHandle MakeIcon(const TBitmap& picture);
