// TWin32Button: a native BUTTON control, child of a TWin32Window, with the
// font it was asked for; the window passes its clicks on.
#pragma once

#include "platform/win32/windows_api.h"

#include <functional>

#include "platform/forms/backend.h"
#include "platform/win32/handles.h"

class TWin32Window;

class TWin32Button : public TBackendButton {
 public:
  TWin32Button(TWin32Window& parent, int id, const TButtonParams& params);
  ~TWin32Button() override;
  TWin32Button(const TWin32Button&) = delete;
  TWin32Button& operator=(const TWin32Button&) = delete;

  void SetFocus() override;
  void Click() const;
  HWND Handle() const { return window_.get(); }

 private:
  TWin32Window& parent_;
  int id_;
  std::function<void()> onClick_;
  TFontHandle font_;  // declared before the window: it must outlive the control using it
  TWindowHandle window_;
};
