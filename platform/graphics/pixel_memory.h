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

// The most pixels one picture may have here. A desktop program has the
// machine's memory: 2^30 pixels, 4 GiB. A page has its tab's, and the wasm
// memory a picture grows is never given back until a reload: 2^26 pixels,
// 256 MiB (8192 x 8192, more than most cameras' photographs), so that no
// file leaves a page holding much more than that.
#ifdef __EMSCRIPTEN__
inline constexpr std::uint64_t MaxPicturePixels = std::uint64_t{1} << 26;
#else
inline constexpr std::uint64_t MaxPicturePixels = std::uint64_t{1} << 30;
#endif

// count pixels, every one 0 (black in 0x00RRGGBB). The pages come zeroed from
// the system and are not touched here, so a large picture whose data sets few
// pixels is backed by little memory. Raises std::bad_alloc when the system
// refuses. count above SIZE_MAX / 4 is the caller's to refuse.
TPixelBuffer AllocateZeroedPixels(std::size_t count);
