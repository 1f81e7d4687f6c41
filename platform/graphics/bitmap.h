// TBitmap: one picture held as 32-bit 0x00RRGGBB pixels, top row first.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics/pixel_memory.h"

struct TBmpPicture;

class TBitmap {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // Row y (0 = top) of Width() pixels, each 0x00RRGGBB.
  const std::uint32_t* ScanLine(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
  std::uint32_t* ScanLine(int y) { return pixels_.get() + static_cast<std::size_t>(y) * width_; }

  // Makes a black picture of the given size (0 x 0 makes it empty).
  // Raises EInvalidGraphic for a negative size and EOutOfMemory when it
  // cannot be allocated; either leaves the previous picture as it was.
  void SetSize(int width, int height);

  // Reads a whole Windows BMP file. On any error the picture is left as it
  // was and EFOpenError, EReadError, EInvalidGraphic or EOutOfMemory (also for
  // any allocation that fails) is raised. A zero-byte file gives an empty picture.
  void LoadFromFile(const std::string& fileName);

  // Decodes the bytes of a whole BMP file, with the errors of LoadFromFile
  // other than EFOpenError.
  void LoadFromBytes(std::span<const std::uint8_t> bytes);

 private:
  void Assign(TBmpPicture&& picture);

  int width_ = 0;
  int height_ = 0;
  TPixelBuffer pixels_;  // width_ * height_
};
