// The Win32 backend's own promises against the real user32 and gdi32 (under
// Wine in CI): the window's frame, the native button and its font, the DIB
// section behind the client area, the loop's end; the rest is the backend contract's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/basics/exceptions.h"
#include "platform/files/utf16.h"
#include "platform/forms/backend.h"
#include "platform/win32/win32_window.h"
#include "tests/support/gdi_exhaustion.h"
#include "tests/support/main_window_params.h"

namespace {

using testsupport::MainButtonParams;
using testsupport::MainWindowParams;

constexpr std::uint32_t Red = 0x00FF0000;

std::uint32_t Background() {
  const COLORREF c = GetSysColor(COLOR_HIGHLIGHTTEXT);
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// What the screen shows at a client point, as 0x00RRGGBB.
std::uint32_t ScreenPixel(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  const HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

std::wstring WindowText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class TWin32BackendTest : public testing::Test {
 protected:
  void SetUp() override {
    params_ = MainWindowParams();
    params_.OnSurfaceChanged = [this](const TSurface& surface) { lastSurface_ = surface; ++surfaceChanges_; };
    window_ = backend_->OpenWindow(params_);
    button_ = window_->AddButton(MainButtonParams());
    button_->SetFocus();
    window_->Show();
    backend_->ProcessEvents();
  }

  HWND Window() const { return static_cast<TWin32Window&>(*window_).Handle(); }
  HWND Button() const { return FindWindowExW(Window(), nullptr, L"Button", nullptr); }

  std::unique_ptr<TBackend> backend_ = CreateBackend();
  TWindowParams params_;
  TSurface lastSurface_;
  int surfaceChanges_ = 0;
  std::unique_ptr<TBackendWindow> window_;
  std::unique_ptr<TBackendButton> button_;
};

TEST_F(TWin32BackendTest, WindowHasTheOuterFrameCaptionStyleAndABackgroundSurface) {
  RECT outer{};
  GetWindowRect(Window(), &outer);
  EXPECT_EQ(outer.left, 192);
  EXPECT_EQ(outer.top, 107);
  EXPECT_EQ(outer.right - outer.left, 696);
  EXPECT_EQ(outer.bottom - outer.top, 480);
  EXPECT_EQ(WindowText(Window()), L"Vue");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(Window(), GWL_STYLE));
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, DWORD{WS_OVERLAPPEDWINDOW});
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
  EXPECT_TRUE(IsWindowVisible(Window()));

  RECT client{};
  GetClientRect(Window(), &client);
  const TSurface surface = window_->ClientSurface();
  ASSERT_NE(surface.Pixels, nullptr);
  EXPECT_EQ(surface.Width, client.right);
  EXPECT_EQ(surface.Height, client.bottom);
  EXPECT_LT(surface.Width, 696);
  EXPECT_LT(surface.Height, 480);
  for (int y : {0, surface.Height / 2, surface.Height - 1})
    for (int x : {0, surface.Width / 2, surface.Width - 1}) EXPECT_EQ(surface.Row(y)[x], Background()) << x << "," << y;
  EXPECT_EQ(ScreenPixel(Window(), 300, 300), Background());
}

TEST_F(TWin32BackendTest, ButtonIsANativeDefaultPushButtonWithItsFontAndTheFocus) {
  const HWND button = Button();
  ASSERT_NE(button, nullptr);
  RECT bounds{};
  GetWindowRect(button, &bounds);
  MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&bounds), 2);
  EXPECT_EQ(bounds.left, 16);
  EXPECT_EQ(bounds.top, 8);
  EXPECT_EQ(bounds.right - bounds.left, 97);
  EXPECT_EQ(bounds.bottom - bounds.top, 33);
  EXPECT_EQ(WindowText(button), L"Danses");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
  EXPECT_EQ(style & BS_TYPEMASK, DWORD{BS_DEFPUSHBUTTON});
  EXPECT_TRUE(style & WS_TABSTOP);

  const auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW face{};
  ASSERT_NE(GetObjectW(font, sizeof(face), &face), 0);
  EXPECT_EQ(face.lfHeight, -11);
  EXPECT_STREQ(face.lfFaceName, L"MS Sans Serif");
  EXPECT_EQ(face.lfWeight, FW_NORMAL);
  // What the system made of it: the face itself, not a fallback, 13 pixels a line.
  const HDC dc = GetDC(button);
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t realised[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, realised);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  EXPECT_STREQ(realised, L"MS Sans Serif");
  EXPECT_EQ(metrics.tmHeight, 13);
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 11);

  EXPECT_EQ(GetFocus(), button);
  // Focus given back to the main window goes on to the button.
  SetFocus(Window());
  EXPECT_EQ(GetFocus(), button);
}

// That a repaint of the whole area brings back background and button is the
// backend contract's; here, that a paint refills only its update region.
TEST_F(TWin32BackendTest, APaintRefillsOnlyItsUpdateRegionOnScreenAndInTheSurface) {
  const TSurface surface = window_->ClientSurface();
  for (int y = 0; y < surface.Height; ++y)
    for (int x = 0; x < surface.Width; ++x) surface.Row(y)[x] = Red;
  window_->Present({0, 0, surface.Width, surface.Height});
  ASSERT_EQ(ScreenPixel(Window(), 400, 300), Red);

  RECT part{0, 0, 200, 200};
  InvalidateRect(Window(), &part, TRUE);
  UpdateWindow(Window());
  backend_->ProcessEvents();  // the loop going idle is what shows a repaint
  EXPECT_EQ(ScreenPixel(Window(), 5, 150), Background());
  EXPECT_EQ(surface.Row(150)[5], Background());
  EXPECT_EQ(ScreenPixel(Window(), 400, 300), Red);  // outside the repainted area
  EXPECT_EQ(surface.Row(300)[400], Red);
}

TEST_F(TWin32BackendTest, ResizingMakesANewSurfaceOfTheClientSize) {
  const int before = surfaceChanges_;
  SetWindowPos(Window(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(Window(), &client);
  EXPECT_EQ(surfaceChanges_, before + 1);
  EXPECT_EQ(lastSurface_.Width, client.right);
  EXPECT_EQ(lastSurface_.Height, client.bottom);
  EXPECT_EQ(window_->ClientSurface().Pixels, lastSurface_.Pixels);
  EXPECT_EQ(lastSurface_.Row(client.bottom - 1)[client.right - 1], Background());
}

TEST_F(TWin32BackendTest, AResizeWithNoMemoryForTheSurfaceKeepsTheOldOneAndTheLoopThrowsTheErrorOnce) {
  const TSurface before = window_->ClientSurface();
  const int changes = surfaceChanges_;
  {
    const testsupport::TGdiExhaustion exhaustion;
    // WM_SIZE comes inside this call; what it raises must stay out of user32.
    SetWindowPos(Window(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
  }
  EXPECT_TRUE(IsWindow(Window()));
  EXPECT_EQ(surfaceChanges_, changes);
  EXPECT_EQ(window_->ClientSurface().Pixels, before.Pixels);
  EXPECT_EQ(window_->ClientSurface().Width, before.Width);
  EXPECT_THROW(backend_->ProcessEvents(), EOutOfMemory);
  EXPECT_NO_THROW(backend_->ProcessEvents());

  // With memory back, the next resize makes the surface of the client size.
  SetWindowPos(Window(), nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(Window(), &client);
  EXPECT_EQ(surfaceChanges_, changes + 1);
  EXPECT_EQ(window_->ClientSurface().Width, client.right);
  EXPECT_EQ(window_->ClientSurface().Height, client.bottom);
}

// What the screen shows after a restore is the backend contract's; here, the surface.
TEST_F(TWin32BackendTest, MinimisedThereIsNoSurfaceAndRestoredABareNewOne) {
  TSurface surface = window_->ClientSurface();
  for (int y = 0; y < surface.Height; ++y)
    for (int x = 0; x < surface.Width; ++x) surface.Row(y)[x] = Red;
  window_->Present({0, 0, surface.Width, surface.Height});
  ShowWindow(Window(), SW_MINIMIZE);
  backend_->ProcessEvents();
  EXPECT_EQ(window_->ClientSurface().Pixels, nullptr);  // nothing to draw on while minimised
  ShowWindow(Window(), SW_RESTORE);
  backend_->ProcessEvents();
  surface = window_->ClientSurface();
  ASSERT_NE(surface.Pixels, nullptr);
  EXPECT_EQ(lastSurface_.Pixels, surface.Pixels);
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{400, 300}, std::pair{surface.Width - 1, surface.Height - 1}})
    EXPECT_EQ(surface.Row(y)[x], Background()) << x << "," << y;
}

TEST(Win32BackendRun, EndsWhenTheWindowIsClosedByAPostedOrASentClose) {
  // A sent message is handled inside GetMessage, which returns only for a
  // posted one: the loop must not wait for one that never comes.
  struct TClose {
    const char* how;
    bool sent;
  };
  for (const TClose& close : {TClose{"posted", false}, TClose{"sent from another thread", true}}) {
    auto backend = CreateBackend();
    auto window = backend->OpenWindow(MainWindowParams());
    window->Show();
    const HWND handle = static_cast<TWin32Window&>(*window).Handle();
    const DWORD loopThread = GetCurrentThreadId();
    std::atomic<bool> returned{false};
    std::atomic<bool> rescued{false};
    std::thread closer;
    if (close.sent) {
      closer = std::thread([&] {
        SendMessageW(handle, WM_CLOSE, 0, 0);
        for (int i = 0; i < 1200 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Still waiting after a minute: wake the loop so that the test fails rather than hangs.
        if (!returned) {
          rescued = true;
          PostThreadMessageW(loopThread, WM_QUIT, 0, 0);
        }
      });
    } else {
      PostMessageW(handle, WM_CLOSE, 0, 0);
    }
    backend->Run(*window);
    returned = true;
    if (closer.joinable()) closer.join();
    EXPECT_FALSE(rescued) << close.how;
    EXPECT_FALSE(IsWindow(handle)) << close.how;
    // The loop took its own WM_QUIT: none is left to end a later loop.
    MSG left{};
    EXPECT_FALSE(PeekMessageW(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << close.how;
  }
}

TEST(Win32BackendProcess, ExecutablePathIsTheRunningProgramsFullPath) {
  const std::string path = CreateBackend()->ExecutablePath();
  EXPECT_EQ(path.find(":\\"), 1u) << path;
  EXPECT_TRUE(path.ends_with("win32_backend_test.exe")) << path;
}

TEST(Win32Text, ConvertsUtf8ToUtf16AndBack) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"", L""},
      {"Vue", L"Vue"},
      {"Impossible d'ouvrir le fichier caf\xC3\xA9.bmp.", L"Impossible d'ouvrir le fichier caf\u00E9.bmp."},
      {"\xF0\x9F\x92\x83", L"\U0001F483"},  // outside the BMP: a surrogate pair
  };
  for (const auto& [narrow, wide] : cases) {
    EXPECT_EQ(Utf8ToUtf16(narrow), wide) << narrow;
    EXPECT_EQ(Utf16ToUtf8(wide), narrow) << narrow;
  }
}

}  // namespace
