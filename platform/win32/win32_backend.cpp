// TWin32Backend: the message loops, with what a window procedure raised
// handed on afterwards, and the program's path.
#include "platform/win32/win32_backend.h"

#include "platform/win32/win32_api.h"

#include <vector>

#include "platform/files/utf16.h"
#include "platform/win32/win32_deferred_error.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_window.h"

// user32 has it since Windows XP; the SDK headers we build with do not declare it.
extern "C" __declspec(dllimport) void WINAPI DisableProcessWindowsGhosting();

namespace {

// Keyboard messages go through IsDialogMessage so that Enter and Space press
// the focused button, as in a dialog box.
void Dispatch(MSG& message) {
  const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// Hands over what a window procedure raised while handling message, now that
// the native code that called it is no longer on the stack.
void DispatchAndThrow(MSG& message) {
  Dispatch(message);
  ThrowDeferredError();
}

}  // namespace

std::unique_ptr<TBackend> CreateBackend() { return std::make_unique<TWin32Backend>(); }

TWin32Backend::TWin32Backend() {
  // A dance handles no messages for seconds on end; after five, Windows would
  // hide the window behind a frozen "not responding" copy at the first click,
  // and the frames drawn meanwhile would never be seen. Peeking at messages
  // mid-dance is no remedy: it runs the window procedure for sent messages.
  DisableProcessWindowsGhosting();
}

int TWin32Backend::PixelsPerInch() { return SystemPixelsPerInch(); }

std::unique_ptr<TBackendWindow> TWin32Backend::OpenWindow(const TWindowParams& params) {
  return std::make_unique<TWin32Window>(params);
}

void TWin32Backend::Run(TBackendWindow& mainWindow) {
  auto& window = static_cast<TWin32Window&>(mainWindow);
  if (window.Closed()) return;
  // GetMessage handles sent messages inside itself and returns only for
  // posted ones, so a close sent by another program must end in a posted WM_QUIT.
  window.QuitWhenDestroyed();
  MSG message{};
  // Raised during a sent message, an error waits for the wake-up it posted.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchAndThrow(message);
}

void TWin32Backend::ProcessEvents() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the loop that waits for it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchAndThrow(message);
  }
  ThrowDeferredError();  // raised during a message sent to us while peeking
}

void TWin32Backend::ShowErrorBox(TBackendWindow* owner, const std::string& title, const std::string& text) {
  const HWND ownerWindow = owner ? static_cast<TWin32Window*>(owner)->Handle() : nullptr;
  MessageBoxW(ownerWindow, Utf8ToUtf16(text).c_str(), Utf8ToUtf16(title).c_str(), MB_ICONERROR | MB_OK);
}

std::string TWin32Backend::ExecutablePath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A full buffer may mean a cut-off path: try again with more room.
    if (length < path.size()) return Utf16ToUtf8(std::wstring(path.data(), length));
    path.resize(path.size() * 2);
  }
}

