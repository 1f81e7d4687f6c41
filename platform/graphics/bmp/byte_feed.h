// TByteFeed: a BMP file read front to back from a byte source through one
// reused buffer, so that no file is ever held whole; reads past the end fail
// with bfCutShort.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/files/byte_source.h"
#include "platform/graphics/bmp/bmp_failure.h"

class TByteFeed {
 public:
  explicit TByteFeed(TByteSource& source);

  // Up to count of the next bytes, fewer only where the source ends; the
  // feed does not move.
  std::span<const std::uint8_t> Peek(std::size_t count);
  // How many bytes the source holds as far as the feed knows: all it read
  // once it met the end, else the larger of what it read and what the
  // source stated (which it may yet fall short of).
  std::uint64_t KnownSize() const;

  // Whether count more bytes are there.
  bool Has(std::size_t count) { return end_ - begin_ >= count || Fill(count); }
  // The next count bytes, valid until the next call.
  const std::uint8_t* Take(std::size_t count) {
    if (end_ - begin_ < count && !Fill(count)) Fail(bfCutShort);
    const std::uint8_t* bytes = buffer_.get() + begin_;
    begin_ += count;
    return bytes;
  }
  // The bytes already read and not yet taken, without reading more.
  std::span<const std::uint8_t> Ahead() const { return {buffer_.get() + begin_, end_ - begin_}; }
  // Moves past count of the bytes Ahead() gave.
  void Skip(std::size_t count) { begin_ += std::min(count, end_ - begin_); }
  // Moves on to the byte at position (counted from the source's start),
  // which must not lie behind.
  void SkipTo(std::uint64_t position);

  // The smallest buffer: enough for every header and colour table.
  static constexpr std::size_t MinBuffer = 4096;

 private:
  // Reads until count bytes lie ahead, or the source ends (false).
  bool Fill(std::size_t count);

  TByteSource& source_;
  std::size_t capacity_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint64_t bufferStart_ = 0;  // the source position of buffer_[0]
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};
