// Conversions between the library's UTF-8 strings and the UTF-16 of the W functions.
#pragma once

#include <string>

std::wstring Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::wstring& text);
