// UTF-8 and UTF-16 through the system's own converters.
#include "platform/files/utf16.h"

#include "platform/files/windows_api.h"

namespace {

// Measures with a first call that has no buffer, then fills a string of exactly that length;
// nullopt means the converter refused the text.
std::optional<std::wstring> Widen(const std::string& text, DWORD flags) {
  // The converter reports a zero length as an error, so empty text is answered here.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

std::wstring Utf8ToUtf16(const std::string& text) { return Widen(text, 0).value_or(std::wstring()); }

std::optional<std::wstring> Utf8ToUtf16Exactly(const std::string& text) {
  // With this flag a malformed sequence makes the measuring call return 0, hence nullopt.
  return Widen(text, MB_ERR_INVALID_CHARS);
}

std::string Utf16ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The explicit size keeps a terminator out of the count: a lone U+00E9 gives 2.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}
