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

// Polls for up to 5 s; the found window, or null.
HWND WaitForWindow(const std::function<HWND()>& find) {
  for (int i = 0; i < 200; ++i) {
    if (const HWND window = find(); window && IsWindowVisible(window)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return nullptr;
}

TEST(Win32Application, NoMemoryForAResizedWindowIsShownInTheErrorBoxAndTheLoopGoesOn) {
  Application.Initialize();
  TForm* form = nullptr;
  Application.CreateForm(form);
  form->Caption = "Vue";

  std::wstring title, text;
  bool aliveAfterTheBox = false;
  // What a user and another program do, from their own thread while the loop runs.
  std::thread user([&] {
    const HWND window = WaitForWindow([] { return FindWindowW(nullptr, L"Vue"); });
    if (!window) return;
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
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      aliveAfterTheBox = IsWindow(window) && IsWindowVisible(window);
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
