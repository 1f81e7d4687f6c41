// user32's density calls, looked up rather than imported, so that danse.exe
// still starts on Windows 7 and 8.
#include "platform/win32/win32_dpi.h"

namespace {

using TGetDpiForSystem = UINT(WINAPI*)();
using TGetDpiForWindow = UINT(WINAPI*)(HWND);

// A user32 function by name, or null where this Windows has none.
template <class TFunction>
TFunction User32(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // GetProcAddress's type stands for any function's; the name says which.
  return user32 ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

int ScreenDcPixelsPerInch() {
  const HDC screen = GetDC(nullptr);
  const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return pixelsPerInch > 0 ? pixelsPerInch : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int SystemPixelsPerInch() {
  static const auto getDpiForSystem = User32<TGetDpiForSystem>("GetDpiForSystem");
  return getDpiForSystem ? static_cast<int>(getDpiForSystem()) : ScreenDcPixelsPerInch();
}

int WindowPixelsPerInch(HWND window) {
  static const auto getDpiForWindow = User32<TGetDpiForWindow>("GetDpiForWindow");
  const int pixelsPerInch = getDpiForWindow ? static_cast<int>(getDpiForWindow(window)) : 0;
  return pixelsPerInch > 0 ? pixelsPerInch : SystemPixelsPerInch();
}
