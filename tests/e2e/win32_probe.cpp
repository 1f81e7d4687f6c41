// win32-probe: what Windows itself says about a program's windows, for the
// end-to-end test to check beside its screenshots. Run in the same Wine prefix.
//   win32-probe window TITLE   outer and client rectangles, whether it is active (and the colour
//                              of an active caption), the button, the focus
//   win32-probe box TITLE      a message box: owner, text, icon, buttons, whether it is
//                              active and which of its buttons has the focus
//   (both add, under Wine, "x11-window ID": the X window that shows it)
//   win32-probe boxes          the title of every visible message box, one a line
//   win32-probe keyboard       the active window and the control with the focus, if any
//   win32-probe close TITLE    sends the window WM_CLOSE, as a task manager does
//   win32-probe answers TITLE  whether its thread handles a sent message within a second
//                              (it does not mid-dance); exits 1 when not
// Prints "key value" lines in UTF-8; exits 1 when no such visible window exists.
#include "platform/files/windows_api.h"
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/utf16.h"

namespace {

std::string Text(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return Utf16ToUtf8(text);
}

std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return Utf16ToUtf8(name);
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

// "Class "text"", or "none": how the probe names a window in its answers.
std::string Describe(HWND window) {
  return window ? ClassOf(window) + " \"" + Text(window) + "\"" : "none";
}

// Under Wine, the X window that shows it (Windows has none): where the X server sends keys names it.
void PrintX11Window(HWND window) {
  const auto id = reinterpret_cast<std::uintptr_t>(GetPropW(window, L"__wine_x11_whole_window"));
  if (id) std::printf("x11-window 0x%llx\n", static_cast<unsigned long long>(id));
}

int ProbeWindow(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("outer %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
  std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
  std::printf("style 0x%08lx\n", static_cast<unsigned long>(GetWindowLongPtrW(window, GWL_STYLE)));
  std::printf("active %s\n", GetForegroundWindow() == window ? "yes" : "no");
  // What an active caption is painted in, for a screenshot that waits for one.
  const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
  std::printf("active-caption %02X%02X%02X\n", GetRValue(caption), GetGValue(caption), GetBValue(caption));
  PrintX11Window(window);
  const HWND focus = FocusOf(window);
  for (HWND child : Children(window)) {
    RECT bounds{};
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    // The font is checked in-process by the backend's test: GDI handles do not cross processes.
    std::printf("child %s %ld %ld %ld %ld \"%s\" style=0x%08lx focus=%s\n", ClassOf(child).c_str(), bounds.left,
                bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, Text(child).c_str(),
                static_cast<unsigned long>(GetWindowLongPtrW(child, GWL_STYLE)), child == focus ? "yes" : "no");
  }
  return 0;
}

int ProbeBox(HWND box) {
  const HWND owner = GetWindow(box, GW_OWNER);
  std::printf("owner \"%s\"\n", owner ? Text(owner).c_str() : "");
  std::printf("owner-enabled %s\n", owner && IsWindowEnabled(owner) ? "yes" : "no");
  std::printf("active %s\n", GetForegroundWindow() == box ? "yes" : "no");
  const HWND focus = FocusOf(box);
  std::printf("focus \"%s\"\n", focus && IsChild(box, focus) ? Text(focus).c_str() : "");
  PrintX11Window(box);
  for (HWND child : Children(box)) {
    const std::string kind = ClassOf(child);
    const auto style = static_cast<unsigned long>(GetWindowLongPtrW(child, GWL_STYLE));
    if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
      const bool shown = SendMessageW(child, STM_GETICON, 0, 0) != 0;
      std::printf("icon %s\n", shown ? "yes" : "no");
    } else if (kind == "Static" && !Text(child).empty()) {
      std::printf("text \"%s\"\n", Text(child).c_str());
    } else if (kind == "Button" && IsWindowVisible(child)) {
      std::printf("button \"%s\"\n", Text(child).c_str());
    }
  }
  return 0;
}

// Titles come out as UTF-8 bytes, so the caller compares them whatever Wine's code pages are.
int ProbeBoxTitles() {
  int found = 0;
  for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
       box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
    if (!IsWindowVisible(box)) continue;
    std::printf("%s\n", Text(box).c_str());
    ++found;
  }
  return found ? 0 : 1;
}

// Where a key pressed now would go: the active window, and the focus in its thread.
int ProbeKeyboard() {
  const HWND active = GetForegroundWindow();
  std::printf("active %s\n", Describe(active).c_str());
  std::printf("focus %s\n", Describe(active ? FocusOf(active) : nullptr).c_str());
  return 0;
}

int ProbeAnswers(HWND window) {
  DWORD_PTR result = 0;
  const bool answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
  std::printf("answers %s\n", answered ? "yes" : "no");
  return answered ? 0 : 1;
}

int SendClose(HWND window) {
  // Sent, not posted: the receiver handles it inside its GetMessage, which
  // returns to its loop only for posted messages.
  SendMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int main() {
  // The wide command line: argv holds the title in the ANSI code page, which
  // cannot spell every title.
  int argc = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv(CommandLineToArgvW(GetCommandLineW(), &argc), &LocalFree);
  const std::wstring what = argc >= 2 ? argv.get()[1] : L"";
  if (argc == 2 && what == L"boxes") return ProbeBoxTitles();
  if (argc == 2 && what == L"keyboard") return ProbeKeyboard();
  if (argc != 3) {
    std::fprintf(stderr, "usage: win32-probe window|box|close|answers TITLE, or win32-probe boxes|keyboard\n");
    return 2;
  }
  const std::wstring title = argv.get()[2];
  // Message boxes are dialogs (class #32770); the main window is any other class.
  const HWND found = FindWindowW(what == L"box" ? L"#32770" : nullptr, title.c_str());
  if (!found || !IsWindowVisible(found)) return 1;
  if (what == L"close") return SendClose(found);
  if (what == L"answers") return ProbeAnswers(found);
  return what == L"box" ? ProbeBox(found) : ProbeWindow(found);
}
