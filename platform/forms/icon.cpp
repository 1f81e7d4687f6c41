// A reader for the small XPM subset our icons use.
#include "platform/forms/icon.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "platform/basics/exceptions.h"

// Turns XPM text into pixels in one pass: the size line, then the colour lines into a map from
// character to RGB, then rows looked up in that map.
TBitmap IconFromXpm(const char* const* xpm) {
  int width = 0;
  int height = 0;
  int colors = 0;
  int charsPerPixel = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colors, &charsPerPixel) != 4 || charsPerPixel != 1 ||
      width <= 0 || height <= 0 || width > 256 || height > 256 || colors <= 0)
    throw EInvalidGraphic();
  std::map<char, std::uint32_t> palette;
  for (int i = 1; i <= colors; ++i) {
    unsigned rgb = 0;
    // Scanning starts past the key character, which may itself be a space.
    if (std::strlen(xpm[i]) < 1 || std::sscanf(xpm[i] + 1, " c #%6x", &rgb) != 1) throw EInvalidGraphic();
    palette[xpm[i][0]] = rgb;
  }
  TBitmap picture;
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    // Rows follow the size line and the colours: with 3 colours, row 0 is xpm[4].
    const char* row = xpm[1 + colors + y];
    if (std::strlen(row) != static_cast<std::size_t>(width)) throw EInvalidGraphic();
    for (int x = 0; x < width; ++x) {
      const auto color = palette.find(row[x]);
      if (color == palette.end()) throw EInvalidGraphic();
      picture.ScanLine(y)[x] = color->second;
    }
  }
  return picture;
}
