// libFuzzer target: the BMP reader at the program's own limit of 2^30 pixels,
// where a run-length file of a few bytes asks for up to 4 GiB of pixels. They
// come zeroed and untouched from the system, so only the pages the runs set
// cost memory: the fuzzer's RSS limit (2 GB, far below the pictures' size)
// finds a decode that touches more than its data covers.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <span>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bmp/bmp_decoder.h"
#include "platform/graphics/pixel_memory.h"

// The pixels' memory, defined here in place of the library's calloc (the
// linker then leaves the library's out). Under AddressSanitizer a 4 GiB heap
// block costs 512 MB of shadow memory written at every free; here the pixels
// get pages of their own instead, ending where an inaccessible page begins,
// so a write past the last pixel faults at once. The few bytes of the first
// page before the pixels hold a pattern no pixel has (pixels leave the top
// byte 0), checked at release, and an inaccessible page lies before them.
namespace {

constexpr std::uint32_t Pattern = 0xA5A5A5A5;

struct TMapping {
  std::uint8_t* Base;
  std::size_t Bytes;
  std::uint32_t* Slack;  // the pattern's words, up to the pixels
};

std::map<const std::uint32_t*, TMapping> mappings;

std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

}  // namespace

TPixelBuffer AllocateZeroedPixels(std::size_t count) {
  const std::size_t page = PageSize();
  const std::size_t bytes = (count == 0 ? 1 : count) * sizeof(std::uint32_t);
  const std::size_t pixelPages = (bytes + page - 1) / page * page;
  const std::size_t total = pixelPages + 2 * page;
  void* base = ::mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
  std::uint8_t* first = static_cast<std::uint8_t*>(base) + page;
  if (::mprotect(first, pixelPages, PROT_READ | PROT_WRITE) != 0) {  // refused as calloc would be
    ::munmap(base, total);
    throw std::bad_alloc();
  }
  auto* pixels = reinterpret_cast<std::uint32_t*>(first + pixelPages - bytes);
  auto* slack = reinterpret_cast<std::uint32_t*>(first);
  for (std::uint32_t* word = slack; word != pixels; ++word) *word = Pattern;
  mappings[pixels] = {static_cast<std::uint8_t*>(base), total, slack};
  return TPixelBuffer(pixels);
}

void TPixelRelease::operator()(std::uint32_t* pixels) const noexcept {
  const auto found = mappings.find(pixels);
  if (found == mappings.end()) std::abort();
  for (const std::uint32_t* word = found->second.Slack; word != pixels; ++word) {
    if (*word != Pattern) {
      std::fprintf(stderr, "pixel limit fuzzer: a pixel written before the picture's first\n");
      std::abort();
    }
  }
  ::munmap(found->second.Base, found->second.Bytes);
  mappings.erase(found);
}

namespace {

// Rows read back, spread over the picture: reading all 2^30 pixels would take
// seconds.
constexpr std::uint64_t SampledRows = 64;

// Reads the first and last pixel of sampled rows and the picture's very last
// pixel, so that a buffer shorter than the picture faults.
std::uint32_t Sample(const TBmpPicture& picture) {
  const std::uint64_t width = static_cast<std::uint64_t>(picture.Width);
  const std::uint64_t height = static_cast<std::uint64_t>(picture.Height);
  const std::uint64_t step = height / SampledRows + 1;
  std::uint32_t sum = 0;
  for (std::uint64_t row = 0; row < height; row += step)
    sum += picture.Pixels[row * width] + picture.Pixels[row * width + width - 1];
  return sum + picture.Pixels[width * height - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const TBmpPicture picture = DecodeBmp(std::span<const std::uint8_t>(data, size));  // the program's own limits
    if (picture.Width > 0) {
      volatile std::uint32_t sink = Sample(picture);
      (void)sink;
    }
  } catch (const Exception&) {
  }
  return 0;
}
