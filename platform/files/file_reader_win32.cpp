// TFileReader on Windows: one handle opened for reading that lets others
// read but not write, refused unless it is a file on a disk, read, closed.
#include "platform/files/windows_api.h"

#include <memory>
#include <optional>

#include "platform/basics/exceptions.h"
#include "platform/files/file_reader.h"
#include "platform/files/utf16.h"

namespace {

class TOwnedHandle {
 public:
  TOwnedHandle() = default;
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;
  ~TOwnedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  void Own(HANDLE handle) { handle_ = handle; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

struct TFileReader::THandle {
  TOwnedHandle file;
};

// The handle's home is allocated first: an allocation failing after the
// open would lose the handle, and the file would stay locked.
TFileReader::TFileReader(const std::string& fileName) : handle_(std::make_unique<THandle>()), fileName_(fileName) {
  const std::optional<std::wstring> wideName = Utf8ToUtf16Exactly(fileName);
  if (!wideName || wideName->empty()) throw EFOpenError(fileName);
  // Sharing for reading only: opening fails while a writer holds the file,
  // and no writer can open it while we read.
  handle_->file.Own(CreateFileW(wideName->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  const HANDLE file = handle_->file.Get();
  if (file == INVALID_HANDLE_VALUE) throw EFOpenError(fileName);
  // Devices such as NUL or COM1 open too, but they are not pictures on a disk.
  if (GetFileType(file) != FILE_TYPE_DISK) throw EFOpenError(fileName);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) throw EFOpenError(fileName);
  size_ = static_cast<std::uint64_t>(size.QuadPart);
}

TFileReader::~TFileReader() = default;

std::size_t TFileReader::Read(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const std::size_t want = count - done;
    const DWORD chunk = want > 0x40000000 ? 0x40000000 : static_cast<DWORD>(want);
    DWORD got = 0;
    if (!ReadFile(handle_->file.Get(), out + done, chunk, &got, nullptr)) throw EFOpenError(fileName_);
    if (got == 0) break;
    done += got;
  }
  return done;
}
