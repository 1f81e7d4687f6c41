// TSdlFontCache: one open face per font name and height, shared by every
// control of the backend that owns the cache.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/forms/font.h"
#include "platform/sdl/sdl_font.h"

class TSdlFontCache {
 public:
  // Opens the face on first use; raises Exception when none can be found.
  // The reference lives as long as the cache.
  const TSdlFont& For(const TFont& font);

 private:
  std::map<std::pair<std::string, int>, std::unique_ptr<TSdlFont>> fonts_;
};
