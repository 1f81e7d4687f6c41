// TByteSource: bytes read front to back from somewhere (a file), and
// ReadToEnd, which gathers all that is left of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

struct TFileBytes {
  std::unique_ptr<std::uint8_t[]> Data;
  std::size_t Size = 0;

  std::span<const std::uint8_t> Bytes() const { return {Data.get(), Size}; }
};

// alreadyRead followed by everything the source still holds.
TFileBytes ReadToEnd(TByteSource& source, std::span<const std::uint8_t> alreadyRead = {});
