// The application over the Win32 backend (under Wine in CI): an error met
// while a window message was handled reaches the same error box as any other.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/forms/application.h"
#include "platform/forms/form.h"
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

}  // namespace
