// TDibSurface: a top-down 32-bit DIB section the size of a client area, the
// pixels the canvas draws into, and the blit that puts them on screen.
#pragma once

#include "platform/win32/win32_api.h"

#include <cstdint>

#include "platform/basics/rect.h"
#include "platform/graphics/surface.h"
#include "platform/win32/win32_handles.h"

class TDibSurface {
 public:
  // An empty size (a minimised window) gives a surface with no pixels.
  TDibSurface(int width, int height);
  ~TDibSurface();
  TDibSurface(const TDibSurface&) = delete;
  TDibSurface& operator=(const TDibSurface&) = delete;

  const TSurface& Surface() const { return surface_; }
  // Sets the pixels of rect (clipped to the surface) to one colour.
  void Fill(const TRect& rect, std::uint32_t pixel);
  // Copies rect (clipped to the surface) to the same place of target.
  void Blit(HDC target, const TRect& rect) const;

 private:
  TRect Clip(const TRect& rect) const;

  TSurface surface_;
  TMemoryDc dc_;
  TBitmapHandle bitmap_;
  HGDIOBJ oldBitmap_ = nullptr;
};
