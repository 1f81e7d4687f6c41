// The colours the web backend gives the system's table.
#pragma once

#include <cstdint>

#include "platform/forms/colors.h"

// 0x00RRGGBB for any TColor; system colours take the classic desktop's values.
std::uint32_t ColorToRgb(TColor color);
