// ReadWholeFile: all of a file's bytes in one buffer, read through the
// program's own file reader, for the tests and benchmarks that want them so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace testsupport {

struct TFileBytes {
  std::unique_ptr<std::uint8_t[]> Data;
  std::size_t Size = 0;

  std::span<const std::uint8_t> Bytes() const { return {Data.get(), Size}; }
};

// All of a file's bytes, read to its end (also when it grew since opening),
// with the errors of TFileReader.
TFileBytes ReadWholeFile(const std::string& fileName);

}  // namespace testsupport
