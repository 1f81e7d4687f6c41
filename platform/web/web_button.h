// TWebButton: a real HTML <button> over the window's canvas.
#pragma once

#include "platform/forms/backend.h"

// The pixel height of a font given as a character height (negative) or a
// cell height with its leading (positive).
int FontPixels(int height);

class TWebButton final : public TBackendButton {
 public:
  explicit TWebButton(int index) : index_(index) {}
  void SetFocus() override;
  void Place(const TRect& bounds, const TFont& font) override;

 private:
  int index_;  // the page's number for it
};
