// The classic desktop's colour table, for backends whose system has none of its own
// (SDL on Linux, the web page); Win32 asks the system instead.
#pragma once

#include <cstdint>

#include "platform/forms/colors.h"

// 0x00RRGGBB for any TColor; system colours take the classic desktop's values.
std::uint32_t ColorToRgb(TColor color);
