// The SDL backend on a screen of a density the test chooses: SDL's offscreen
// driver has none of its own.
#pragma once

#include "platform/sdl/sdl_backend.h"

namespace testsupport {

class TSdlBackendAt : public TSdlBackend {
 public:
  explicit TSdlBackendAt(int pixelsPerInch) : pixelsPerInch_(pixelsPerInch) {}
  int PixelsPerInch() override { return pixelsPerInch_; }

 private:
  int pixelsPerInch_;
};

}  // namespace testsupport
