// TX11KeyLayout: the X server's keyboard mapping, for readers' key listeners.
#pragma once

#include "platform/atspi/key_layout.h"

class TX11KeyLayout : public TKeyLayout {
 public:
  // display is the X connection's Display*.
  explicit TX11KeyLayout(void* display) : display_(display) {}
  unsigned KeycodeOf(unsigned keysym) const override;
  unsigned KeysymAt(unsigned keycode, int level) const override;

 private:
  void* display_;  // Display*, kept out of this header
};
