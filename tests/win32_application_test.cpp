// The application over the Win32 backend (under Wine in CI): an error met
// while a window message was handled reaches the same error box as any other;
// a window moved to a monitor of another density takes the rectangle Windows
// suggests, and the form places its button and font anew.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/form1_layout.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/win32/win32_window.h"
#include "tests/support/gdi_exhaustion.h"

namespace {

std::wstring WindowText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// Polls until done() holds; the minute is a guard against a hang, not a timing.
bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return true;
}

// The window find() gives once it is visible, or null.
HWND WaitForWindow(const std::function<HWND()>& find) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = find()) && IsWindowVisible(found); });
  return found && IsWindowVisible(found) ? found : nullptr;
}

TEST(Win32Application, NoMemoryForAResizedWindowIsShownInTheErrorBoxAndTheLoopGoesOn) {
  Application.Initialize();
  TForm* form = nullptr;
  Application.CreateForm(form);
  form->Caption = "Vue";

  std::wstring title, text;
  bool aliveAfterTheBox = false;
  // What a user and another program do, from their own thread while the loop runs.
  const DWORD loopThread = GetCurrentThreadId();
  std::thread user([&] {
    const HWND window = WaitForWindow([] { return FindWindowW(nullptr, L"Vue"); });
    if (!window) {
      // Nothing to close: the loop is ended so that the test fails rather than hangs.
      PostThreadMessageW(loopThread, WM_QUIT, 0, 0);
      return;
    }
    {
      const testsupport::TGdiExhaustion exhaustion;
      // Sent to the loop's thread, handled inside its GetMessage; returns once handled.
      SetWindowPos(window, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const HWND box = WaitForWindow([] { return FindWindowW(L"#32770", nullptr); });
    if (box) {
      title = WindowText(box);
      // The box's icon is a Static too, one with no text.
      for (HWND child = nullptr; (child = FindWindowExW(box, child, L"Static", nullptr));)
        if (!WindowText(child).empty()) text = WindowText(child);
      SendMessageW(box, WM_COMMAND, IDOK, 0);
      // The box gone, the loop goes on: the window is there and its thread answers.
      DWORD_PTR answer = 0;
      aliveAfterTheBox = WaitUntil([] { return !FindWindowW(L"#32770", nullptr); }) && IsWindowVisible(window) &&
                         SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
  });
  Application.Run();
  user.join();

  EXPECT_EQ(title, L"win32_application_test");
  EXPECT_EQ(text, L"M\u00E9moire insuffisante.");
  EXPECT_TRUE(aliveAfterTheBox);
}

// Windows sends WM_DPICHANGED when a window of a per-monitor-aware program
// comes to a monitor of another density; here it is sent as Windows would.
TEST(Win32Application, OnAMonitorOfAnotherDensityTheWindowTakesTheSuggestedRectAndTheButtonFollows) {
  Application.Initialize();
  TForm form;
  TButton button(form);
  ReadForm1Layout(form, button);
  form.Show();
  Application.ProcessMessages();
  const int before = form.Density().Screen();
  ASSERT_EQ(before, 96) << "the prefix's own density";
  const HWND window = static_cast<TWin32Window*>(form.Handle())->Handle();

  struct TCase {
    int pixelsPerInch;
    TRect buttonBounds;  // in the client area
    LONG fontHeight;
  };
  const TCase cases[] = {{144, {24, 12, 170, 62}, -17}, {192, {32, 16, 226, 82}, -22}, {96, {16, 8, 113, 41}, -11}};
  for (const auto& c : cases) {
    // Whatever Windows suggests is taken; these fit the test's screen.
    RECT suggested{20 + c.pixelsPerInch, 10, 620 + 2 * c.pixelsPerInch, 410 + c.pixelsPerInch};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(c.pixelsPerInch, c.pixelsPerInch),
                 reinterpret_cast<LPARAM>(&suggested));
    Application.ProcessMessages();
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, suggested.left) << c.pixelsPerInch;
    EXPECT_EQ(outer.top, suggested.top) << c.pixelsPerInch;
    EXPECT_EQ(outer.right, suggested.right) << c.pixelsPerInch;
    EXPECT_EQ(outer.bottom, suggested.bottom) << c.pixelsPerInch;
    EXPECT_EQ(form.Density().Screen(), c.pixelsPerInch);

    const HWND native = FindWindowExW(window, nullptr, L"Button", nullptr);
    RECT bounds{};
    GetWindowRect(native, &bounds);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_EQ((TRect{bounds.left, bounds.top, bounds.right, bounds.bottom}), c.buttonBounds) << c.pixelsPerInch;
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(native, WM_GETFONT, 0, 0)), sizeof(face), &face);
    EXPECT_EQ(face.lfHeight, c.fontHeight) << c.pixelsPerInch;

    // The canvas: the layout's (100, 100) at the new density, on the new surface.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(form.Canvas.Surface().Width, client.right) << c.pixelsPerInch;
    TBitmap red;
    red.SetSize(4, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) red.ScanLine(y)[x] = 0xFF0000;
    form.Canvas.Draw(100, 100, red);
    const TSurface surface = form.Canvas.Surface();
    const int at = 100 * c.pixelsPerInch / 96;
    EXPECT_EQ(surface.Row(at)[at], 0xFF0000u) << c.pixelsPerInch;
    EXPECT_EQ(surface.Row(at + 4 * c.pixelsPerInch / 96 - 1)[at + 4 * c.pixelsPerInch / 96 - 1], 0xFF0000u);
    EXPECT_NE(surface.Row(at)[at - 1], 0xFF0000u) << c.pixelsPerInch;
    EXPECT_NE(surface.Row(at + 4 * c.pixelsPerInch / 96)[at], 0xFF0000u) << c.pixelsPerInch;
  }
}

}  // namespace
