// The forms layer's colours as the 0x00RRGGBB pixels and COLORREFs of Windows.
#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>

#include "platform/forms/colors.h"

// System colours follow the desktop's current scheme (GetSysColor).
COLORREF ToColorRef(TColor color);
std::uint32_t ToPixel(TColor color);
