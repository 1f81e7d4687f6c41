// TChannelScale: one colour channel of a bit-field pixel, scaled exactly to
// 8 bits as round(v * 255 / (2^n - 1)).
#pragma once

#include <cstdint>
#include <vector>

class TChannelScale {
 public:
  explicit TChannelScale(std::uint32_t mask);

  std::uint8_t operator()(std::uint32_t pixel) const {
    const std::uint32_t value = (pixel & mask_) >> shift_;
    return table_.empty() ? Scale(value) : table_[value];
  }

 private:
  std::uint8_t Scale(std::uint32_t value) const;

  std::uint32_t mask_;
  int shift_;
  std::uint64_t maximum_;        // 2^n - 1
  std::vector<std::uint8_t> table_;  // every value's result, for channels of up to 16 bits
};
