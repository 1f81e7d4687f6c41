// A face opened by the file fontconfig matches, and unsmoothed text through SDL_ttf.
#include "platform/sdl/sdl_font.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/basics/exceptions.h"
#include "platform/classic/paint.h"

namespace {

// One match a family for the whole run: the button's face and the box's share it.
const std::string& FontFileOf(const std::string& family) {
  static std::map<std::string, std::string> files;
  auto found = files.find(family);
  if (found == files.end()) found = files.emplace(family, MatchFontFile(family)).first;
  return found->second;
}

}  // namespace

TSdlFont::TSdlFont(const TFont& font) {
  const std::string& file = FontFileOf(font.Name);
  if (file.empty()) throw Exception("no font for \"" + font.Name + "\": fontconfig knows no font file");
  // SDL_ttf's point size at its 72 dpi is the em height in pixels. A
  // negative height is that character height; a positive one includes the
  // internal leading as well, so taking it as the em is near enough.
  const int pixels = std::abs(font.Height) > 0 ? std::abs(font.Height) : 11;
  font_.reset(TTF_OpenFont(file.c_str(), pixels));
  if (!font_) throw Exception("no font for \"" + font.Name + "\": " + TTF_GetError());
  TTF_SetFontHinting(font_.get(), TTF_HINTING_NORMAL);
  int style = TTF_STYLE_NORMAL;
  if (font.Style & fsBold) style |= TTF_STYLE_BOLD;
  if (font.Style & fsItalic) style |= TTF_STYLE_ITALIC;
  if (font.Style & fsUnderline) style |= TTF_STYLE_UNDERLINE;
  if (font.Style & fsStrikeOut) style |= TTF_STYLE_STRIKETHROUGH;
  TTF_SetFontStyle(font_.get(), style);
}

int TSdlFont::TextWidth(const std::string& text) const {
  int width = 0;
  int height = 0;
  if (text.empty() || TTF_SizeUTF8(font_.get(), text.c_str(), &width, &height) != 0) return 0;
  return width;
}

int TSdlFont::LineHeight() const { return TTF_FontHeight(font_.get()); }

void TSdlFont::DrawText(const TSurface& surface, int x, int y, const std::string& text, std::uint32_t rgb,
                        const TRect& clip) const {
  if (text.empty()) return;
  // Solid rendering: one palette index per pixel, 0 for the background.
  const TSdlSurfaceHandle glyphs(TTF_RenderUTF8_Solid(font_.get(), text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!glyphs) return;
  const TRect area = IntersectRect(IntersectRect(clip, SurfaceRect(surface)),
                                   {x, y, x + glyphs->w, y + glyphs->h});
  SDL_LockSurface(glyphs.get());
  for (int row = area.Top; row < area.Bottom; ++row) {
    const auto* source = static_cast<const std::uint8_t*>(glyphs->pixels) + (row - y) * glyphs->pitch;
    std::uint32_t* target = surface.Row(row);
    for (int column = area.Left; column < area.Right; ++column)
      if (source[column - x] != 0) target[column] = rgb;
  }
  SDL_UnlockSurface(glyphs.get());
}
