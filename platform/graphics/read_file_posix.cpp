// ReadWholeFile on POSIX systems: open, a read lease on Linux to refuse files
// held by a writer, read to the end, close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/basics/exceptions.h"
#include "platform/graphics/read_file.h"

namespace {

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Holds a read lease for its lifetime when the kernel grants one. Taking it
// fails with EAGAIN exactly when some process has the file open for writing;
// other failures (not the file's owner, a file system without leases) mean
// the check is not available, and reading goes on without it.
class TReadLease {
 public:
  TReadLease(int fd, const std::string& fileName) : fd_(fd) {
#ifdef F_SETLEASE
    // A writer opening the file meanwhile breaks the lease with a signal;
    // SIGIO, the default, would end the process, SIGURG is ignored by default.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
      held_ = true;
    } else if (errno == EAGAIN) {
      throw EFOpenError(fileName);
    }
#else
    (void)fileName;
#endif
  }
  TReadLease(const TReadLease&) = delete;
  TReadLease& operator=(const TReadLease&) = delete;
  ~TReadLease() {
#ifdef F_SETLEASE
    if (held_) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
#endif
  }

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace

TFileBytes ReadWholeFile(const std::string& fileName) {
  const TFileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) throw EFOpenError(fileName);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) throw EFOpenError(fileName);
  const TReadLease lease(file.Get(), fileName);

  // One spare byte lets the read that finds the end happen without growing.
  std::size_t capacity = static_cast<std::size_t>(status.st_size) + 1;
  TFileBytes bytes;
  bytes.Data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  for (;;) {
    if (bytes.Size == capacity) {  // the file grew since fstat
      const std::size_t larger = capacity * 2;
      auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(larger);
      std::memcpy(grown.get(), bytes.Data.get(), bytes.Size);
      bytes.Data = std::move(grown);
      capacity = larger;
    }
    const ssize_t got = ::read(file.Get(), bytes.Data.get() + bytes.Size, capacity - bytes.Size);
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EFOpenError(fileName);
    }
    bytes.Size += static_cast<std::size_t>(got);
  }
}
