// TArea: a destination rectangle in 64 bits, for Draw and StretchDraw: a
// picture placed near the edge of the int32 range reaches past it.
#pragma once

#include <cstdint>

struct TArea {
  std::int64_t Left = 0;
  std::int64_t Top = 0;
  std::int64_t Right = 0;
  std::int64_t Bottom = 0;
};
