// Reading rows a chunk at a time through one reused buffer.
#include "platform/graphics/bmp/row_feed.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/bmp/bmp_failure.h"

namespace {

// Large enough that reads are few, small enough to stay in the cache.
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

}  // namespace

TRowFeed::TRowFeed(TByteSource& source, std::span<const std::uint8_t> head, std::uint64_t pixelOffset,
                   std::size_t maxRowBytes)
    : source_(source),
      capacity_(std::max({ChunkBytes, maxRowBytes, head.size()})),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)) {
  if (pixelOffset <= head.size()) {
    const auto rest = head.subspan(static_cast<std::size_t>(pixelOffset));
    std::memcpy(buffer_.get(), rest.data(), rest.size());
    end_ = rest.size();
    return;
  }
  // A gap before the pixels: read past it.
  for (std::uint64_t skip = pixelOffset - head.size(); skip > 0;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(skip, capacity_));
    if (source_.Read(buffer_.get(), want) != want) Fail(TBmpFailureKind::CutShort);
    skip -= want;
  }
}

void TRowFeed::Refill(std::size_t count) {
  const std::size_t kept = end_ - begin_;
  std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
  begin_ = 0;
  end_ = kept + source_.Read(buffer_.get() + kept, capacity_ - kept);
  if (end_ < count) Fail(TBmpFailureKind::CutShort);
}

const std::uint8_t* TRowFeed::Next(std::size_t count) {
  if (end_ - begin_ < count) Refill(count);
  const std::uint8_t* row = buffer_.get() + begin_;
  begin_ += count;
  return row;
}
