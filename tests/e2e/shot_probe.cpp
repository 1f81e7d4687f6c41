// shot-probe: what the Windows screenshots wait on, asked of Windows itself in the same Wine prefix.
//   shot-probe client TITLE    the client area of the visible window TITLE on the screen: "X Y W H"
//   shot-probe active TITLE    exits 0 when that window is the active one (its caption drawn so)
//   shot-probe caption TITLE   the colour of an active window's caption, as RRGGBB
//   shot-probe answers TITLE   exits 0 once the window's thread takes a message again (1 s at most
//                              a try), so a program busy in a dance answers only after it
// Exits 1 when no such visible window exists, or it did not answer.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/utf16.h"

namespace {

HWND VisibleWindow(const char* title) {
  const HWND window = FindWindowW(nullptr, Utf8ToUtf16(title).c_str());
  return window && IsWindowVisible(window) ? window : nullptr;
}

int Client(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
  return 0;
}

int Answers(HWND window) {
  DWORD_PTR result = 0;
  // WM_NULL does nothing; its reply only says that the thread is back at its messages.
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shot-probe client|active|caption|answers TITLE\n");
    return 2;
  }
  const HWND window = VisibleWindow(argv[2]);
  if (!window) return 1;
  if (std::strcmp(argv[1], "client") == 0) return Client(window);
  if (std::strcmp(argv[1], "active") == 0) return GetForegroundWindow() == window ? 0 : 1;
  if (std::strcmp(argv[1], "caption") == 0) {
    const COLORREF colour = GetSysColor(COLOR_ACTIVECAPTION);
    std::printf("%02X%02X%02X\n", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return 0;
  }
  if (std::strcmp(argv[1], "answers") == 0) return Answers(window);
  std::fprintf(stderr, "shot-probe: unknown command %s\n", argv[1]);
  return 2;
}
