// TFont: the description of a control's text face; the backend finds the
// nearest face the system has.
#pragma once

#include <string>

#include "platform/forms/colors.h"

// The character sets a font may ask for; this library only ever uses the default.
enum TFontCharset : unsigned char { DEFAULT_CHARSET = 1 };

// Bold, italic, underline, strike-out as bits; none by default.
using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1U << 0U;
inline constexpr TFontStyles fsItalic = 1U << 1U;
inline constexpr TFontStyles fsUnderline = 1U << 2U;
inline constexpr TFontStyles fsStrikeOut = 1U << 3U;

struct TFont {
  TFontCharset Charset = DEFAULT_CHARSET;
  TFontStyles Style = 0;
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels, without internal leading
  TColor Color = clWindowText;
};
