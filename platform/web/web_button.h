// TWebButton: a real HTML <button> over the window's canvas.
#pragma once

#include "platform/forms/backend.h"

class TWebButton final : public TBackendButton {
 public:
  explicit TWebButton(int index) : index_(index) {}
  void SetFocus() override;

 private:
  int index_;  // the page's number for it
};
