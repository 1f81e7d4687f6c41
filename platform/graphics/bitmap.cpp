// TBitmap: sizing and loading of the platform's picture.
#include "platform/graphics/bitmap.h"

#include <new>

#include "platform/basics/exceptions.h"
#include "platform/files/file_reader.h"
#include "platform/graphics/bmp/bmp_decoder.h"

void TBitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0) throw EInvalidGraphic();
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (count > SIZE_MAX / sizeof(std::uint32_t)) throw EOutOfMemory();
  try {
    pixels_ = AllocateZeroedPixels(static_cast<std::size_t>(count));  // a failure leaves the old picture
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  width_ = width;
  height_ = height;
}

// Decoding raises before anything here changes, so a failed load keeps the old picture.
void TBitmap::Assign(TBmpPicture&& picture) {
  pixels_ = std::move(picture.Pixels);
  width_ = picture.Width;
  height_ = picture.Height;
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes) { Assign(DecodeBmp(bytes)); }

void TBitmap::LoadFromFile(const std::string& fileName) {
  TBmpPicture picture;
  try {
    TFileReader file(fileName);
    picture = DecodeBmp(file);
  } catch (const std::bad_alloc&) {  // the reader's own: its handle, the name it keeps
    throw EOutOfMemory();
  }
  Assign(std::move(picture));
}
