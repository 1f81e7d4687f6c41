// TSurface: a plain view of 32-bit 0x00RRGGBB pixels owned by someone else
// (a window's surface, a DIB section, a test's buffer).
#pragma once

#include <cstddef>
#include <cstdint>

struct TSurface {
  std::uint32_t* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Pitch = 0;  // bytes from one row to the next

  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::byte*>(Pixels) + y * Pitch);
  }
};
