// TByteCursor: a bounded little-endian reader over a byte span; every read is
// checked and a read past the end fails with bfCutShort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics/bmp/bmp_failure.h"

class TByteCursor {
 public:
  explicit TByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return position_ == bytes_.size(); }

  std::uint8_t U8() { return Take(1)[0]; }
  std::uint16_t U16() {
    const auto b = Take(2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  std::uint32_t U32() {
    const auto b = Take(4);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // The next count bytes, proven present.
  std::span<const std::uint8_t> Take(std::size_t count) {
    if (count > Remaining()) Fail(bfCutShort);
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }
  void Skip(std::size_t count) { Take(count); }
  void Seek(std::size_t position) {
    if (position > bytes_.size()) Fail(bfCutShort);
    position_ = position;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};
