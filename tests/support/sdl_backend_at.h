// The SDL backend on a screen of a density the test chooses, and may change
// between windows (SDL's offscreen driver has none of its own): one SDL for
// every density, as SDL started anew in a process leaves what it loaded behind.
#pragma once

#include "platform/sdl/sdl_backend.h"

namespace testsupport {

class TSdlBackendAt : public TSdlBackend {
 public:
  explicit TSdlBackendAt(int pixelsPerInch) : pixelsPerInch_(pixelsPerInch) {}
  int PixelsPerInch() override { return pixelsPerInch_; }
  // For the windows opened from now on.
  void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }

 private:
  int pixelsPerInch_;
};

}  // namespace testsupport
