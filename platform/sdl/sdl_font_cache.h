// TSdlFontCache: one open face per font name, height, style and character
// set, shared by every control of the backend that owns the cache.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/forms/font.h"
#include "platform/sdl/sdl_font.h"

class TSdlFontCache {
 public:
  // Opens the face on first use; raises Exception when none can be found.
  // The reference lives as long as the cache.
  const TSdlFont& For(const TFont& font) {
    auto& slot = fonts_[{font.Name, font.Height, font.Style, font.Charset}];
    if (!slot) slot = std::make_unique<TSdlFont>(font);
    return *slot;
  }

 private:
  std::map<std::tuple<std::string, int, TFontStyles, TFontCharset>, std::unique_ptr<TSdlFont>> fonts_;
};
