// The backend contract's driver for Win32 (run under Wine): input posted as
// the messages Windows sends, the screen read back from the display, the
// message box read from another thread while it is modal.
#include "platform/win32/win32_api.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/files/utf16.h"
#include "platform/forms/application.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_window.h"
#include "tests/support/backend_driver.h"

namespace testsupport {
namespace {

HWND Native(const TForm& form) { return static_cast<TWin32Window*>(form.Handle())->Handle(); }

std::string WindowText(HWND window) {
  // Holds 255 characters and the terminator; longer text is cut. If the call fails, the zeroed
  // buffer gives an empty string.
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return Utf16ToUtf8(text);
}

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// Each coordinate is kept as a signed 16-bit half, since a captured mouse can be left of or above
// its window: (-1, 2) packs to 0x0002FFFF.
LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))); }

WPARAM VirtualKey(TKey key) { return key == kySpace ? VK_SPACE : key == kyEnter ? VK_RETURN : 'A'; }

class TWin32BackendDriver : public TBackendDriver {
 public:
  // Windows' density is the system's, whatever is asked.
  void StartApplication(int) override { Application.Initialize(CreateBackend()); }

  void MouseDown(const TForm& form, int x, int y) override {
    // Set before posting, so the press itself carries MK_LBUTTON; MouseUp clears it first, so the
    // release does not.
    held_ = true;
    PostMouse(form, WM_LBUTTONDOWN, x, y);
  }
  void MouseMove(const TForm& form, int x, int y) override { PostMouse(form, WM_MOUSEMOVE, x, y); }
  void MouseUp(const TForm& form, int x, int y) override {
    held_ = false;
    PostMouse(form, WM_LBUTTONUP, x, y);
  }
  void KeyDown(const TForm& form, TKey key) override { PostKey(form, WM_KEYDOWN, VirtualKey(key), 1); }
  void KeyUp(const TForm& form, TKey key) override {
    // A repeat count of 1, with bits 30 and 31 set: the key was down before and is now going up.
    PostKey(form, WM_KEYUP, VirtualKey(key), 1 | (LPARAM{3} << 30));
  }

  TScreenShot Screen(const TForm& form) override {
    const HWND window = Native(form);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    // The copy is made from the whole display, so the client area's corner is needed in screen
    // coordinates. Whatever covers the window there is in the shot too.
    ClientToScreen(window, &origin);
    TScreenShot shot{client.right, client.bottom, {}};
    shot.Pixels.resize(static_cast<std::size_t>(shot.Width) * shot.Height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shot.Width;
    info.bmiHeader.biHeight = -shot.Height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, shot.Width, shot.Height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.Width, shot.Height, screen, origin.x, origin.y, SRCCOPY);
    // GetDIBits needs the bitmap out of any device context, so this comes before it.
    SelectObject(memory, old);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(shot.Height), shot.Pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The fourth byte of a BI_RGB pixel carries no colour; clearing it turns 0xFF102030 into
    // 0x102030.
    for (auto& pixel : shot.Pixels) pixel &= 0xFFFFFF;
    return shot;
  }

  void Expose(const TForm& form) override {
    InvalidateRect(Native(form), nullptr, TRUE);
    // Has WM_PAINT handled at once instead of when the queue runs empty.
    UpdateWindow(Native(form));
    // The loop going idle is what shows a repaint under Wine.
    Application.ProcessMessages();
  }
  void MinimiseAndRestore(const TForm& form) override {
    ShowWindow(Native(form), SW_MINIMIZE);
    // Lets the form handle being minimised before the restore begins.
    Application.ProcessMessages();
    ShowWindow(Native(form), SW_RESTORE);
    Application.ProcessMessages();
  }
  // Posted and not processed here, so the window is still open on return; the caller's loop
  // handles the close.
  void Close(const TForm& form) override { PostMessageW(Native(form), WM_CLOSE, 0, 0); }

  TBoxSeen ShowErrorBox(const TForm& owner, const std::string& title, const std::string& text) override {
    std::atomic<bool> seen{false};
    TBoxSeen box;
    const HWND ownerWindow = Native(owner);
    const std::wstring wideTitle = Utf8ToUtf16(title);
    // The box is modal: read it from another thread, then press its OK button.
    std::thread reader([&] {
      // Up to a minute: a guard against a hang on a loaded machine, not a timing.
      for (int i = 0; i < 2400 && !seen; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // #32770 is the system's dialog class. The title is matched as well, so another dialog is
        // not taken for this box.
        const HWND found = FindWindowW(L"#32770", wideTitle.c_str());
        if (!found || !IsWindowVisible(found)) continue;
        box.Title = WindowText(found);
        box.OwnedByWindow = GetWindow(found, GW_OWNER) == ownerWindow;
        for (HWND child = GetWindow(found, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
          if (ClassName(child) == L"Button") box.Buttons.push_back(WindowText(child));
          // The box's icon is a Static without text, so empty ones are skipped.
          if (ClassName(child) == L"Static" && !WindowText(child).empty()) box.Text = WindowText(child);
        }
        // Set once box is filled; it ends the polling and tells the main thread that a box was
        // read.
        seen = true;
        PostMessageW(found, WM_COMMAND, IDOK, 0);
      }
    });
    // Blocks until the reader's IDOK dismisses the box.
    Application.Backend().ShowErrorBox(owner.Handle(), title, text);
    // After the join the reader no longer writes to box, so it can be read without a lock.
    reader.join();
    if (!seen) throw std::runtime_error("no box seen");
    return box;
  }

 private:
  // Where Windows would send a mouse message: the control holding the
  // capture, else the child under the point, else the window itself.
  void PostMouse(const TForm& form, UINT message, int x, int y) {
    const HWND window = Native(form);
    // Capture is kept per thread, so this must run on the thread that owns the form; GetFocus in
    // PostKey needs the same.
    HWND target = GetCapture();
    if (!target) {
      // Gives the window itself for a point on no child, and null for one outside the client area.
      target = ChildWindowFromPointEx(window, POINT{x, y}, CWP_SKIPINVISIBLE);
      if (!target) target = window;
    }
    POINT at{x, y};
    // A mouse message counts from its receiver's corner: with a child at (16, 8), the form's (20,
    // 10) becomes (4, 2).
    MapWindowPoints(window, target, &at, 1);
    PostMessageW(target, message, held_ ? MK_LBUTTON : 0, Point(at.x, at.y));
    Application.ProcessMessages();
  }
  static void PostKey(const TForm& form, UINT message, WPARAM key, LPARAM flags) {
    const HWND focus = GetFocus();
    // Keys go to the focused control, or to the form's window when this thread has no focus.
    PostMessageW(focus ? focus : Native(form), message, key, flags);
    Application.ProcessMessages();
  }

  bool held_ = false;
};

}  // namespace

// The SDL driver defines this same function, so a test program links one driver or the other.
std::unique_ptr<TBackendDriver> MakeBackendDriver() { return std::make_unique<TWin32BackendDriver>(); }

std::vector<int> ContractDensities() { return {SystemPixelsPerInch()}; }

}  // namespace testsupport
