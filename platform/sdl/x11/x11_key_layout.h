// TX11KeyLayout: the X server's keyboard mapping, for readers' key listeners.
#pragma once

#include "platform/atspi/key_layout.h"

class TX11KeyLayout : public TKeyLayout {
 public:
  // display is the X connection's Display*.
  explicit TX11KeyLayout(void* display) : display_(display) {}
  unsigned KeycodeOf(unsigned keysym) const override;
  unsigned KeysymAt(unsigned keycode, int level) const override;
  // Whether the server has the key down now, as it sees the keyboard (held,
  // or pressed by XTEST and not released), whoever has the focus; false for a
  // keysym it has no keycode for. A round trip.
  bool KeyDown(unsigned keysym) const;

 private:
  void* display_;  // Display*, kept out of this header
};
