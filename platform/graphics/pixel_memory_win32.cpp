// Zeroed pixels on Windows: committed pages straight from VirtualAlloc, which
// the system zeroes as they are first touched. The C runtime's calloc leaves
// large blocks untouched under Wine, but nothing promises that of Windows' heap.
#include "platform/files/windows_api.h"

#include <new>

#include "platform/graphics/pixel_memory.h"

void TPixelRelease::operator()(std::uint32_t* pixels) const noexcept {
  if (pixels != nullptr) VirtualFree(pixels, 0, MEM_RELEASE);
}

TPixelBuffer AllocateZeroedPixels(std::size_t count) {
  const std::size_t bytes = (count == 0 ? 1 : count) * sizeof(std::uint32_t);
  void* memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr) throw std::bad_alloc();
  return TPixelBuffer(static_cast<std::uint32_t*>(memory));
}
