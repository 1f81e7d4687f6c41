// The program's icon, loaded from its own resources at the size asked for.
#include "platform/win32/win32_icon.h"

TIconHandle LoadProgramIcon(int size) {
  // Not shared (no LR_SHARED): the handle is ours, and DestroyIcon is its end.
  return TIconHandle(
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}
