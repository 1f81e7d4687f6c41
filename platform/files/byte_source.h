// TByteSource: bytes read front to back from somewhere, and TSpanSource, the
// one over bytes already in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // How many bytes there were to read at the start; the source may still
  // turn out shorter or longer.
  virtual std::uint64_t Size() const = 0;
  // Reads up to count bytes into out, fewer only at the end.
  virtual std::size_t Read(std::uint8_t* out, std::size_t count) = 0;
};

// The bytes of a span, which must outlive the source.
class TSpanSource final : public TByteSource {
 public:
  explicit TSpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    const std::size_t taken = std::min(count, bytes_.size() - position_);
    if (taken > 0) std::memcpy(out, bytes_.data() + position_, taken);
    position_ += taken;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};
