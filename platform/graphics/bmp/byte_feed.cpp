// Reading a byte source a buffer at a time: refills keep what is still ahead
// and read as much as the buffer holds, so reads are few.
#include "platform/graphics/bmp/byte_feed.h"

#include <algorithm>
#include <cstring>

#include "platform/basics/uninitialized.h"

namespace {

// Large enough that reads are few, small enough to stay in the cache.
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

// A small file gets a buffer its own size; one spare byte lets the read that
// finds the end happen in the same go.
std::size_t FirstCapacity(std::uint64_t size) {
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(size + 1, TByteFeed::MinBuffer, ChunkBytes));
}

}  // namespace

TByteFeed::TByteFeed(TByteSource& source)
    : source_(source),
      capacity_(FirstCapacity(source.Size())),
      buffer_(MakeUninitialized<std::uint8_t>(capacity_)) {}

std::span<const std::uint8_t> TByteFeed::Peek(std::size_t count) {
  Has(count);
  return {buffer_.get() + begin_, std::min(count, end_ - begin_)};
}

std::uint64_t TByteFeed::KnownSize() const {
  const std::uint64_t read = bufferStart_ + end_;
  return atEnd_ ? read : std::max(read, source_.Size());
}

bool TByteFeed::Fill(std::size_t count) {
  if (atEnd_) return false;
  const std::size_t kept = end_ - begin_;
  if (count > capacity_) {  // a row longer than the buffer
    auto larger = MakeUninitialized<std::uint8_t>(count);
    std::memcpy(larger.get(), buffer_.get() + begin_, kept);
    buffer_ = std::move(larger);
    capacity_ = count;
  } else {
    std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
  }
  bufferStart_ += begin_;
  begin_ = 0;
  end_ = kept;
  while (end_ < count) {
    const std::size_t wanted = capacity_ - end_;
    const std::size_t got = source_.Read(buffer_.get() + end_, wanted);
    end_ += got;
    if (got < wanted) {  // a source reads less only at its end
      atEnd_ = true;
      break;
    }
  }
  return end_ >= count;
}

void TByteFeed::SkipTo(std::uint64_t position) {
  const std::uint64_t at = bufferStart_ + begin_;
  if (position < at) Fail(bfMalformed);
  std::uint64_t skip = position - at;
  // Whole buffers are dropped until what is left of the skip lies inside one.
  while (skip > end_ - begin_) {
    skip -= end_ - begin_;
    begin_ = end_;
    if (!Fill(1)) Fail(bfCutShort);
  }
  begin_ += static_cast<std::size_t>(skip);
}
