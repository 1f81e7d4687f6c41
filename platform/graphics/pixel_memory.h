// TPixelBuffer: a picture's pixels in memory the system hands out zeroed, so
// that pixels nothing writes stay black and cost no memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct TPixelRelease {
  void operator()(std::uint32_t* pixels) const noexcept;
};

using TPixelBuffer = std::unique_ptr<std::uint32_t[], TPixelRelease>;

// count pixels, every one 0 (black in 0x00RRGGBB). The pages come zeroed from
// the system and are not touched here, so a large picture whose data sets few
// pixels is backed by little memory. Raises std::bad_alloc when the system
// refuses. count above SIZE_MAX / 4 is the caller's to refuse.
TPixelBuffer AllocateZeroedPixels(std::size_t count);
