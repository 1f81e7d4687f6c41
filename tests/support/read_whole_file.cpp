// Gathering a whole file into one buffer.
#include "tests/support/read_whole_file.h"

#include <cstring>

#include "platform/basics/uninitialized.h"
#include "platform/files/file_reader.h"

namespace testsupport {

namespace {

TFileBytes ReadToEnd(TByteSource& source) {
  // One spare byte lets the read that finds the end happen without growing.
  std::size_t capacity = static_cast<std::size_t>(source.Size()) + 1;
  TFileBytes bytes;
  bytes.Data = MakeUninitialized<std::uint8_t>(capacity);
  for (;;) {
    if (bytes.Size == capacity) {  // the source grew since it was opened
      const std::size_t larger = capacity * 2;
      auto grown = MakeUninitialized<std::uint8_t>(larger);
      std::memcpy(grown.get(), bytes.Data.get(), bytes.Size);
      bytes.Data = std::move(grown);
      capacity = larger;
    }
    const std::size_t got = source.Read(bytes.Data.get() + bytes.Size, capacity - bytes.Size);
    if (got == 0) return bytes;
    bytes.Size += got;
  }
}

}  // namespace

TFileBytes ReadWholeFile(const std::string& fileName) {
  TFileReader reader(fileName);
  return ReadToEnd(reader);
}

}  // namespace testsupport
