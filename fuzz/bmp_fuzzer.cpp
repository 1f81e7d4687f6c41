// libFuzzer target: the BMP reader on arbitrary bytes, read through a byte
// source as files are, must either decode or raise one of the platform's
// exceptions, never crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bmp/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A small pixel limit keeps run-length pictures within the fuzzer's memory cap.
  const TBmpLimits limits{std::uint64_t{1} << 22};
  try {
    const TBmpPicture picture = DecodeBmp(std::span<const std::uint8_t>(data, size), limits);
    // Touch every pixel so that one left unwritten shows under the sanitizers' eyes.
    std::uint32_t sum = 0;
    const std::size_t count = static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height);
    for (std::size_t i = 0; i < count; ++i) sum += picture.Pixels[i];
    volatile std::uint32_t sink = sum;
    (void)sink;
  } catch (const Exception&) {
  }
  return 0;
}
