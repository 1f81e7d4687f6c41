// win32-resources: what Windows reads from a program's file without running
// it, as Explorer does: the MAINICON group, the version information, the manifest.
//   win32-resources FILE.EXE
// Prints "key value" lines in UTF-8, the manifest last, after a "manifest" line;
// exits 1 when the file cannot be opened as a module.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/utf16.h"

namespace {

// The resource types, as wide names (the SDK's RT_ macros follow UNICODE).
const wchar_t* const GroupIconType = MAKEINTRESOURCEW(14);
const wchar_t* const IconType = MAKEINTRESOURCEW(3);
const wchar_t* const ManifestType = MAKEINTRESOURCEW(24);

// One resource's bytes, or none.
std::vector<std::uint8_t> Resource(HMODULE module, const wchar_t* name, const wchar_t* type) {
  const HRSRC found = FindResourceW(module, name, type);
  if (!found) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
  return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(module, found));
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | b[at + i];
  return value;
}

std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

BOOL CALLBACK PrintGroupName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR) {
  if (IS_INTRESOURCE(name)) {
    std::printf("group #%u\n", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
  } else {
    std::printf("group %s\n", Utf16ToUtf8(name).c_str());
  }
  return TRUE;
}

// The group directory is 6 bytes (reserved, type, count), then 14 bytes an
// image: width, height, colours, reserved, planes, bits, size, then the RT_ICON id.
void PrintIcons(HMODULE module) {
  EnumResourceNamesW(module, GroupIconType, PrintGroupName, 0);
  const auto group = Resource(module, L"MAINICON", GroupIconType);
  if (group.size() < 6) return;
  const unsigned count = Le(group, 4, 2);
  for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i) {
    const unsigned id = Le(group, 6 + 14 * i + 12, 2);
    const auto image = Resource(module, MAKEINTRESOURCEW(id), IconType);
    // Each image is a PNG file or a DIB whose height counts the mask's rows too.
    if (image.size() >= 24 && std::memcmp(image.data(), "\x89PNG", 4) == 0) {
      std::printf("icon %ux%u png\n", Be32(image, 16), Be32(image, 20));
    } else if (image.size() >= 16) {
      std::printf("icon %ux%u %u-bit\n", Le(image, 4, 4), Le(image, 8, 4) / 2, Le(image, 14, 2));
    }
  }
}

void PrintVersion(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return;
  std::vector<std::uint8_t> info(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return;
  void* value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(info.data(), L"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    std::printf("fixed FileVersion %lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
                fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
    std::printf("fixed ProductVersion %lu.%lu.%lu.%lu\n", fixed->dwProductVersionMS >> 16,
                fixed->dwProductVersionMS & 0xFFFF, fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF);
    std::printf("fixed FileOS 0x%08lx\n", fixed->dwFileOS);
    std::printf("fixed FileType 0x%08lx\n", fixed->dwFileType);
  }
  if (VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    const auto* pair = static_cast<const WORD*>(value);
    std::printf("translation 0x%04x %u\n", pair[0], pair[1]);
  }
  for (const wchar_t* field : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                               L"OriginalFilename", L"ProductName", L"ProductVersion", L"LegalCopyright"}) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040C04B0\\") + field;
    if (VerQueryValueW(info.data(), path.c_str(), &value, &length) && length > 0)
      std::printf("version %s %s\n", Utf16ToUtf8(field).c_str(),
                  Utf16ToUtf8(static_cast<const wchar_t*>(value)).c_str());
  }
}

void PrintManifest(HMODULE module) {
  const auto manifest = Resource(module, MAKEINTRESOURCEW(1), ManifestType);
  if (manifest.empty()) return;
  std::printf("manifest\n");
  std::fwrite(manifest.data(), 1, manifest.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: win32-resources FILE.EXE\n");
    return 2;
  }
  const std::wstring file = Utf8ToUtf16(argv[1]);
  // As data: its resources readable, none of its code run.
  const HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return 1;
  PrintIcons(module);
  PrintVersion(file);
  PrintManifest(module);
  FreeLibrary(module);
  return 0;
}
