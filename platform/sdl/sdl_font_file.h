// The font file for a family, found by fontconfig once and kept in the
// user's cache folder: a later start opens it without bringing fontconfig up
// (its configuration and caches read, a full match), which costs a few
// milliseconds and a megabyte or two at each start.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Where the kept answers live, and what fontconfig's answer depends on: an
// answer kept before any of those changed is asked again.
struct TFontFileCache {
  std::filesystem::path File;  // empty: nothing is kept
  std::vector<std::filesystem::path> Sources;
};

// The user's cache ($XDG_CACHE_HOME, else ~/.cache) and fontconfig's
// configuration, caches and font folders; nothing kept when the environment
// points fontconfig elsewhere (FONTCONFIG_FILE and friends).
TFontFileCache UserFontFileCache();

// The file for family: the kept answer while it holds and its file is there,
// else match's, kept when it names a file (a cache that cannot be written
// only costs the next start the match).
std::string FontFileFor(const std::string& family, const TFontFileCache& cache,
                        const std::function<std::string(const std::string&)>& match);
