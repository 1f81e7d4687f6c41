// ReadWholeFile on Windows: one handle opened for reading that lets others
// read but not write, read to the end, closed.
#include <windows.h>

#include <cstring>

#include "platform/basics/exceptions.h"
#include "platform/graphics/read_file.h"

namespace {

class THandle {
 public:
  explicit THandle(HANDLE handle) : handle_(handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The name as UTF-16; an empty result for a name that is not valid UTF-8.
std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      wide.data(), length);
  return wide;
}

}  // namespace

TFileBytes ReadWholeFile(const std::string& fileName) {
  const std::wstring wideName = Widen(fileName);
  if (wideName.empty()) throw EFOpenError(fileName);
  // Sharing for reading only: opening fails while a writer holds the file,
  // and no writer can open it while we read.
  const THandle file(CreateFileW(wideName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) throw EFOpenError(fileName);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) throw EFOpenError(fileName);

  std::size_t capacity = static_cast<std::size_t>(size.QuadPart) + 1;
  TFileBytes bytes;
  bytes.Data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  for (;;) {
    if (bytes.Size == capacity) {
      const std::size_t larger = capacity * 2;
      auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(larger);
      std::memcpy(grown.get(), bytes.Data.get(), bytes.Size);
      bytes.Data = std::move(grown);
      capacity = larger;
    }
    const std::size_t want = capacity - bytes.Size;
    const DWORD chunk = want > 0x40000000 ? 0x40000000 : static_cast<DWORD>(want);
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes.Data.get() + bytes.Size, chunk, &got, nullptr))
      throw EFOpenError(fileName);
    if (got == 0) return bytes;
    bytes.Size += got;
  }
}
