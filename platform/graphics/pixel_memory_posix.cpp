// Zeroed pixels elsewhere than Windows: calloc, which hands out large blocks
// as fresh pages from the system without writing them (glibc maps any block of
// 32 MiB or more afresh) and clears only what it reuses.
#include <cstdlib>
#include <new>

#include "platform/graphics/pixel_memory.h"

void TPixelRelease::operator()(std::uint32_t* pixels) const noexcept { std::free(pixels); }

TPixelBuffer AllocateZeroedPixels(std::size_t count) {
  void* memory = std::calloc(count == 0 ? 1 : count, sizeof(std::uint32_t));
  if (memory == nullptr) throw std::bad_alloc();
  return TPixelBuffer(static_cast<std::uint32_t*>(memory));
}
