// ReadWholeFile: the bytes of one file, read whole through a single read-only
// handle that refuses writers where the system can tell.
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

// Opens fileName (UTF-8) read-only, reads it to its end, closes it; never
// writes. Raises EFOpenError(fileName) when it is missing, unreadable, not a
// regular file, held open for writing by another program (where the system
// reports it), or when any read fails.
TFileBytes ReadWholeFile(const std::string& fileName);
