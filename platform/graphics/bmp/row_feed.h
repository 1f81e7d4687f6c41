// TRowFeed: the pixel rows of a BMP file handed out in file order while the
// file is read a chunk at a time, so a large file is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/graphics/bmp/byte_source.h"

class TRowFeed {
 public:
  // head: the bytes already read from the start of source; the rows begin
  // at pixelOffset and none is longer than maxRowBytes.
  TRowFeed(TByteSource& source, std::span<const std::uint8_t> head, std::uint64_t pixelOffset,
           std::size_t maxRowBytes);

  // The next count bytes (count <= maxRowBytes); fails with CutShort when
  // the file ends first.
  const std::uint8_t* Next(std::size_t count);

 private:
  // Moves what is left to the front and reads until count bytes are there.
  void Refill(std::size_t count);

  TByteSource& source_;
  std::size_t capacity_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};
