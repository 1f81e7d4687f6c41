// The font cache: faces opened once, on first use.
#include "platform/sdl/sdl_font_cache.h"

const TSdlFont& TSdlFontCache::For(const TFont& font) {
  auto& slot = fonts_[{font.Name, font.Height, font.Style, font.Charset}];
  if (!slot) slot = std::make_unique<TSdlFont>(font);
  return *slot;
}
