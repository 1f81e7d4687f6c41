// ReadWholeFile: all of a file's bytes in one buffer, for the tests and
// benchmarks that want them so (the picture reader streams).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct TFileBytes {
  std::unique_ptr<std::uint8_t[]> Data;
  std::size_t Size = 0;

  std::span<const std::uint8_t> Bytes() const { return {Data.get(), Size}; }
};

// All of a file's bytes, read to its end (also when it grew since opening),
// with the errors of TFileReader.
TFileBytes ReadWholeFile(const std::string& fileName);
