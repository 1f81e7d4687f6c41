// The main window: its class, creation at the outer geometry, the surface that
// follows the client size, painting, focus and the buttons' clicks.
#include "platform/win32/win32_window.h"

#include "platform/basics/exceptions.h"
#include "platform/files/utf16.h"
#include "platform/win32/win32_deferred_error.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_icon.h"
#include "platform/win32/win32_system_colors.h"

namespace {

constexpr const wchar_t* ClassName = L"TDanseForm";

void RegisterFormClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Any resize repaints all: the background comes back over what was drawn.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) throw Exception("RegisterClassExW failed");
}

TRect ToRect(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

TWin32Window::TWin32Window(const TWindowParams& params)
    : background_(ToPixel(params.Color)),
      onSurfaceChanged_(params.OnSurfaceChanged),
      onDensityChanged_(params.OnDensityChanged),
      pixelsPerInch_(params.PixelsPerInch) {
  RegisterFormClass(&WindowProc);
  const std::wstring caption = Utf8ToUtf16(params.Caption);
  // The outer frame's position and size, as given: Windows places the client area inside.
  HWND window = CreateWindowExW(0, ClassName, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, params.Left,
                                params.Top, params.Width, params.Height, nullptr, nullptr, GetModuleHandleW(nullptr),
                                this);
  if (!window) throw Exception("CreateWindowExW failed");
  window_.reset(window);
  FitSurface();
  FollowMonitor();
  // The program's own icon, as drawn for each size; params.Icon is for systems
  // whose windows carry their icon as pixels.
  smallIcon_ = LoadProgramIcon(16);
  bigIcon_ = LoadProgramIcon(32);
  if (smallIcon_) SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
  if (bigIcon_) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
}

TWin32Window::~TWin32Window() {
  // Messages from here on must not reach a half-destroyed object.
  if (IsWindow(window_.get())) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  window_.reset();
}

std::unique_ptr<TBackendButton> TWin32Window::AddButton(const TButtonParams& params) {
  TWin32ButtonHost& host = *this;
  auto button = std::make_unique<TWin32Button>(host, window_.get(), nextControlId_++, params);
  controls_[button->Id()] = button.get();
  return button;
}

void TWin32Window::ButtonGone(const TWin32Button& button) {
  controls_.erase(button.Id());
  if (focusControl_ == button.Handle()) focusControl_ = nullptr;
}

void TWin32Window::TakeFocus(HWND control) {
  focusControl_ = control;
  SetFocus(control);
}

void TWin32Window::Show() {
  ShowWindow(window_.get(), SW_SHOWNORMAL);
  UpdateWindow(window_.get());
}

TSurface TWin32Window::ClientSurface() { return dib_ ? dib_->Surface() : TSurface{}; }

void TWin32Window::Present(const TRect& rect) {
  if (!dib_ || closed_) return;
  // A window DC of a WS_CLIPCHILDREN window leaves the buttons out.
  const TWindowDc dc(window_.get());
  dib_->Blit(dc.Get(), rect);
  // Wine puts a window's pixels on the X server only when its thread looks
  // for input. Asking whether input waits does that, and leaves any input
  // queued for the loop; on Windows the blit is on screen already.
  GetInputState();
}

void TWin32Window::FitSurface() {
  RECT client{};
  GetClientRect(window_.get(), &client);
  const TSurface& current = ClientSurface();
  if (dib_ && current.Width == client.right && current.Height == client.bottom) return;
  // If no surface can be made (no memory), the window goes on with the one it
  // has, and the next resize tries again.
  dib_ = std::make_unique<TDibSurface>(client.right, client.bottom);
  dib_->Fill(ToRect(client), background_);
  if (onSurfaceChanged_) onSurfaceChanged_(dib_->Surface());
}

void TWin32Window::FollowMonitor() {
  const int actual = WindowPixelsPerInch(window_.get());
  if (actual == pixelsPerInch_) return;
  RECT outer{};
  GetWindowRect(window_.get(), &outer);
  // Kept at its corner, sized as on its own monitor's density.
  const LONG width = MulDiv(outer.right - outer.left, actual, pixelsPerInch_);
  const LONG height = MulDiv(outer.bottom - outer.top, actual, pixelsPerInch_);
  ChangeDensity(actual, RECT{outer.left, outer.top, outer.left + width, outer.top + height});
}

void TWin32Window::ChangeDensity(int pixelsPerInch, const RECT& outer) {
  pixelsPerInch_ = pixelsPerInch;
  SetWindowPos(window_.get(), nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (onDensityChanged_) onDensityChanged_(pixelsPerInch);
}

void TWin32Window::Paint() {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(window_.get(), &paint);
  // Only the background comes back; what the canvas drew there is gone, on screen and in the surface.
  const TRect area = ToRect(paint.rcPaint);
  if (dib_) {
    dib_->Fill(area, background_);
    dib_->Blit(dc, area);
  }
  EndPaint(window_.get(), &paint);
}

LRESULT CALLBACK TWin32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages sent during CreateWindowExW come before window_ is set; the constructor catches up.
  if (!self || self->window_.get() != window) return DefWindowProcW(window, message, wParam, lParam);
  // An exception must not unwind through user32, which called us: on 64-bit
  // Windows it is swallowed there or ends the process. The loop throws it on.
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    DeferError(std::current_exception());
    return 0;
  }
}

LRESULT TWin32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_.get();
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints the whole update area itself
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      FitSurface();
      return 0;
    case WM_DPICHANGED:
      // Moved to a monitor of another density: the rectangle Windows
      // suggests keeps the window under the mouse at its new size.
      ChangeDensity(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SETFOCUS:
      if (focusControl_ && IsWindow(focusControl_)) SetFocus(focusControl_);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        const auto control = controls_.find(LOWORD(wParam));
        if (control != controls_.end()) control->second->Press();
        return 0;
      }
      break;
    case WM_DESTROY:
      if (quitWhenDestroyed_) PostQuitMessage(0);
      break;
    case WM_NCDESTROY:
      closed_ = true;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
