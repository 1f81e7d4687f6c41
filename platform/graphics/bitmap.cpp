// TBitmap: sizing the picture's pixel store.
#include "platform/graphics/bitmap.h"

#include <limits>
#include <new>
#include <stdexcept>

#include "platform/basics/exceptions.h"

void TBitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0) throw EInvalidGraphic();
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  if (h != 0 && w > std::numeric_limits<std::size_t>::max() / h) throw EOutOfMemory();
  // Built aside first, so a failure leaves the previous picture as it was.
  std::vector<std::uint32_t> pixels;
  try {
    pixels.assign(w * h, 0);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
}
