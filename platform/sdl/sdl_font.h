// TSdlFont: a face found by fontconfig for a font's name, opened with
// SDL_ttf at the font's pixel height in its style, drawing crisp
// (unsmoothed) text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/basics/rect.h"
#include "platform/forms/font.h"
#include "platform/graphics/surface.h"
#include "platform/sdl/sdl_handles.h"

class TSdlFont {
 public:
  // Raises Exception when no face can be found or opened.
  explicit TSdlFont(const TFont& font);

  int TextWidth(const std::string& text) const;
  int LineHeight() const;
  // Text (UTF-8) with its line box's top-left at (x, y), clipped to clip.
  void DrawText(const TSurface& surface, int x, int y, const std::string& text, std::uint32_t rgb,
                const TRect& clip) const;

 private:
  TTtfFontHandle font_;
};

// The file fontconfig picks for a family name (its nearest match, never none
// while any font is installed); empty when fontconfig has nothing at all.
std::string MatchFontFile(const std::string& family);
