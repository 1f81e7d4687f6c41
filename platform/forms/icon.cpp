// A reader for the small XPM subset our icons use.
#include "platform/forms/icon.h"

#include <array>
#include <cstring>
#include <optional>

#include "platform/basics/exceptions.h"

namespace {

// Our own few lines rather than sscanf: the web page would carry all of the C library's
// formatted reading (some 20 KB of its module) for these two lines.
void SkipSpaces(const char*& at) {
  while (*at == ' ' || *at == '\t') ++at;
}

// A decimal number of at most four digits after any spaces; false when there is none.
bool ReadNumber(const char*& at, int& value) {
  SkipSpaces(at);
  value = 0;
  int digits = 0;
  for (; *at >= '0' && *at <= '9'; ++at, ++digits) {
    if (digits == 4) return false;
    value = value * 10 + (*at - '0');
  }
  return digits > 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A colour line's value after its character: " c #RRGGBB".
bool ReadColour(const char* at, std::uint32_t& rgb) {
  SkipSpaces(at);
  if (*at++ != 'c') return false;
  SkipSpaces(at);
  if (*at++ != '#') return false;
  rgb = 0;
  for (int i = 0; i < 6; ++i) {
    const int digit = HexDigit(at[i]);
    if (digit < 0) return false;
    rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
  }
  return true;
}

}  // namespace

TBitmap IconFromXpm(const char* const* xpm) {
  int width = 0;
  int height = 0;
  int colors = 0;
  int charsPerPixel = 0;
  const char* values = xpm[0];
  if (!ReadNumber(values, width) || !ReadNumber(values, height) || !ReadNumber(values, colors) ||
      !ReadNumber(values, charsPerPixel) || charsPerPixel != 1 || width <= 0 || height <= 0 || width > 256 ||
      height > 256 || colors <= 0)
    throw EInvalidGraphic();
  // By the colour's character: a table rather than a std::map, whose tree the web page's
  // module would carry for these few colours.
  std::array<std::optional<std::uint32_t>, 256> palette{};
  for (int i = 1; i <= colors; ++i) {
    std::uint32_t rgb = 0;
    if (std::strlen(xpm[i]) < 1 || !ReadColour(xpm[i] + 1, rgb)) throw EInvalidGraphic();
    palette[static_cast<unsigned char>(xpm[i][0])] = rgb;
  }
  TBitmap picture;
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colors + y];
    if (std::strlen(row) != static_cast<std::size_t>(width)) throw EInvalidGraphic();
    for (int x = 0; x < width; ++x) {
      const std::optional<std::uint32_t>& color = palette[static_cast<unsigned char>(row[x])];
      if (!color) throw EInvalidGraphic();
      picture.ScanLine(y)[x] = *color;
    }
  }
  return picture;
}
