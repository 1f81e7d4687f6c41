// TFileReader on POSIX systems: open without waiting, refuse what is not a
// regular file, a read lease on Linux to refuse files held by a writer, read, close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/basics/exceptions.h"
#include "platform/files/file_reader.h"

namespace {

class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  void Open(const char* path, int flags) { fd_ = ::open(path, flags); }
  int Get() const { return fd_; }

 private:
  int fd_ = -1;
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

struct TFileReader::THandle {
  TFileDescriptor file;
  std::optional<TReadLease> lease;  // released before the file is closed
};

// Opening a FIFO blocks until a writer comes, and a device may wait too, so
// the file is opened without blocking, proven regular, and only then made a
// blocking descriptor for reading. The handle's home is allocated first: an
// allocation failing after the open would lose the descriptor.
TFileReader::TFileReader(const std::string& fileName) : handle_(std::make_unique<THandle>()), fileName_(fileName) {
  handle_->file.Open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  const int fd = handle_->file.Get();
  if (fd < 0) throw EFOpenError(fileName);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) throw EFOpenError(fileName);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) throw EFOpenError(fileName);
  handle_->lease.emplace(fd, fileName);
  size_ = static_cast<std::uint64_t>(status.st_size);
}

TFileReader::~TFileReader() = default;

std::size_t TFileReader::Read(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(handle_->file.Get(), out + done, count - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EFOpenError(fileName_);
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}
