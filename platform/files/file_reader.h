// TFileReader: one file read from start to end through a single read-only
// handle that refuses writers where the system can tell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/byte_source.h"

// Opens fileName (UTF-8) read-only; never writes, and never waits: a FIFO or
// a device is refused at once. Raises EFOpenError(fileName) when it is
// missing, unreadable, not a regular file on a disk, held open for writing by
// another program (where the system reports it), or when a read fails.
// The handle is closed when the reader goes.
class TFileReader final : public TByteSource {
 public:
  explicit TFileReader(const std::string& fileName);
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;
  ~TFileReader();

  // The file's size when it was opened.
  std::uint64_t Size() const override { return size_; }
  // Reads up to count bytes into out, fewer only at the end of the file.
  std::size_t Read(std::uint8_t* out, std::size_t count) override;

 private:
  struct THandle;  // each system's own handle
  std::unique_ptr<THandle> handle_;
  std::string fileName_;
  std::uint64_t size_ = 0;
};
