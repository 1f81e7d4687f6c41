// TWin32Window: a top-level window whose client area is a DIB section the
// canvas draws into; paints its background, owns its buttons' dispatch.
#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/forms/backend.h"
#include "platform/win32/win32_button.h"
#include "platform/win32/win32_dib_surface.h"
#include "platform/win32/win32_handles.h"

class TWin32Window : public TBackendWindow, private TWin32ButtonHost {
 public:
  explicit TWin32Window(const TWindowParams& params);
  ~TWin32Window() override;
  TWin32Window(const TWin32Window&) = delete;
  TWin32Window& operator=(const TWin32Window&) = delete;

  std::unique_ptr<TBackendButton> AddButton(const TButtonParams& params) override;
  void Show() override;
  TSurface ClientSurface() override;
  void Present(const TRect& rect) override;

  HWND Handle() const { return window_.get(); }
  // True once the user (or anyone) has destroyed the native window.
  bool Closed() const { return closed_; }
  // From now on, the window's destruction posts WM_QUIT to its thread.
  void QuitWhenDestroyed() { quitWhenDestroyed_ = true; }

 private:
  void TakeFocus(HWND control) override;
  void ButtonGone(const TWin32Button& button) override;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void FitSurface();
  // The window is on a monitor of another density: it takes the outer
  // rectangle given (Windows' suggestion) and tells the forms layer.
  void ChangeDensity(int pixelsPerInch, const RECT& outer);
  // Made on a monitor of another density than asked for: scaled as the
  // system would on a move there.
  void FollowMonitor();

  std::uint32_t background_;
  std::function<void(const TSurface&)> onSurfaceChanged_;
  std::function<void(int)> onDensityChanged_;
  int pixelsPerInch_;  // what the geometry is at
  std::unique_ptr<TDibSurface> dib_;
  std::map<int, TWin32Button*> controls_;
  int nextControlId_ = IDOK;  // the first button answers Enter even without a focus
  HWND focusControl_ = nullptr;
  bool closed_ = false;
  bool quitWhenDestroyed_ = false;
  TIconHandle smallIcon_;
  TIconHandle bigIcon_;
  TWindowHandle window_;  // last: destroyed first, while the rest still answers its messages
};
