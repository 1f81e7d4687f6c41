// TWin32Button: a native BUTTON control, child of a TWin32Window, with the
// font it was asked for; the window passes its presses on.
#pragma once

#include "platform/win32/win32_api.h"

#include <functional>

#include "platform/forms/backend.h"
#include "platform/win32/win32_handles.h"

class TWin32Button;

// What a button asks of the window it sits on, and nothing more.
class TWin32ButtonHost {
 public:
  // Makes control the child that takes the focus whenever the window gets it.
  virtual void TakeFocus(HWND control) = 0;
  // The button is being destroyed; the host forgets it.
  virtual void ButtonGone(const TWin32Button& button) = 0;

 protected:
  ~TWin32ButtonHost() = default;
};

class TWin32Button : public TBackendButton {
 public:
  // A child of parent whose WM_COMMAND carries id.
  TWin32Button(TWin32ButtonHost& host, HWND parent, int id, const TButtonParams& params);
  ~TWin32Button() override;
  TWin32Button(const TWin32Button&) = delete;
  TWin32Button& operator=(const TWin32Button&) = delete;

  void SetFocus() override;
  void Place(const TRect& bounds, const TFont& font) override;
  // A press is complete (the control's BN_CLICKED): hands it to OnPress.
  void Press() const;
  HWND Handle() const { return window_.get(); }
  int Id() const { return id_; }

 private:
  TWin32ButtonHost& host_;
  int id_;
  std::function<void()> onPress_;
  TFontHandle font_;  // declared before the window: it must outlive the control using it
  TWindowHandle window_;
};
