// For the Win32 tests: no memory for GDI, made on purpose for a scope.
#pragma once

#include <windows.h>

#include <vector>

namespace testsupport {

// Takes every GDI handle the process may still have for as long as it lives,
// so that no bitmap or DC can be made: the way memory runs out for GDI.
class TGdiExhaustion {
 public:
  TGdiExhaustion() {
    while (HRGN region = CreateRectRgn(0, 0, 1, 1)) regions_.push_back(region);
  }
  ~TGdiExhaustion() {
    for (HRGN region : regions_) DeleteObject(region);
  }
  TGdiExhaustion(const TGdiExhaustion&) = delete;
  TGdiExhaustion& operator=(const TGdiExhaustion&) = delete;

 private:
  std::vector<HRGN> regions_;
};

}  // namespace testsupport
