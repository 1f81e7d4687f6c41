// Conversions between the library's UTF-8 strings and the UTF-16 of the
// Windows W functions; the one pair every Windows file uses (Windows only).
#pragma once

#include <optional>
#include <string>

// Invalid bytes become U+FFFD: a caption or message is still shown.
std::wstring Utf8ToUtf16(const std::string& text);
// Nothing for text that is not valid UTF-8: a file name must not be guessed at.
std::optional<std::wstring> Utf8ToUtf16Exactly(const std::string& text);
std::string Utf16ToUtf8(const std::wstring& text);
