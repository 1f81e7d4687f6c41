// Exact scaling of bit-field channels to 8 bits.
#include "platform/graphics/bmp/bit_fields.h"

#include <bit>

TChannelScale::TChannelScale(std::uint32_t mask)
    : mask_(mask),
      shift_(std::countr_zero(mask)),
      maximum_((std::uint64_t{1} << std::popcount(mask)) - 1) {
  if (maximum_ <= 0xFFFF) {
    table_.resize(maximum_ + 1);
    for (std::uint32_t v = 0; v <= maximum_; ++v) table_[v] = Scale(v);
  }
}

// Integer rounding of v * 255 / max: never a tie, as max is odd and 510 v even.
std::uint8_t TChannelScale::Scale(std::uint32_t value) const {
  return static_cast<std::uint8_t>((value * std::uint64_t{510} + maximum_) / (2 * maximum_));
}
