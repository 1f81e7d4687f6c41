// Gathering the rest of a byte source into one buffer.
#include "platform/graphics/bmp/byte_source.h"

#include <algorithm>
#include <cstring>

TFileBytes ReadToEnd(TByteSource& source, std::span<const std::uint8_t> alreadyRead) {
  // One spare byte lets the read that finds the end happen without growing.
  std::size_t capacity = std::max<std::size_t>(static_cast<std::size_t>(source.Size()), alreadyRead.size()) + 1;
  TFileBytes bytes;
  bytes.Data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  if (!alreadyRead.empty()) std::memcpy(bytes.Data.get(), alreadyRead.data(), alreadyRead.size());
  bytes.Size = alreadyRead.size();
  for (;;) {
    if (bytes.Size == capacity) {  // the source grew since it was opened
      const std::size_t larger = capacity * 2;
      auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(larger);
      std::memcpy(grown.get(), bytes.Data.get(), bytes.Size);
      bytes.Data = std::move(grown);
      capacity = larger;
    }
    const std::size_t got = source.Read(bytes.Data.get() + bytes.Size, capacity - bytes.Size);
    if (got == 0) return bytes;
    bytes.Size += got;
  }
}
