// fontconfig's match for a family, fontconfig opened (dlopen) for the match
// and closed after it, with a configuration of the match's own: its parsed
// files and mapped caches are a resting program's largest share of memory
// otherwise, for one file name asked once.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/sdl/sdl_font.h"

namespace {

// The few functions the match needs, typed by fontconfig's own declarations.
struct TFontconfig {
  decltype(&FcInitLoadConfigAndFonts) LoadConfig = nullptr;
  decltype(&FcConfigDestroy) ConfigDestroy = nullptr;
  decltype(&FcNameParse) NameParse = nullptr;
  decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&FcFontMatch) FontMatch = nullptr;
  decltype(&FcPatternGetString) PatternGetString = nullptr;
  decltype(&FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&FcFini) Fini = nullptr;
};

template <class TFunction>
bool Find(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(dlsym(library, name));
  return function != nullptr;
}

bool FindAll(void* library, TFontconfig& fc) {
  return Find(library, "FcInitLoadConfigAndFonts", fc.LoadConfig) &&
         Find(library, "FcConfigDestroy", fc.ConfigDestroy) && Find(library, "FcNameParse", fc.NameParse) &&
         Find(library, "FcConfigSubstitute", fc.ConfigSubstitute) &&
         Find(library, "FcDefaultSubstitute", fc.DefaultSubstitute) && Find(library, "FcFontMatch", fc.FontMatch) &&
         Find(library, "FcPatternGetString", fc.PatternGetString) &&
         Find(library, "FcPatternDestroy", fc.PatternDestroy) && Find(library, "FcFini", fc.Fini);
}

struct TCloseLibrary {
  void operator()(void* library) const { dlclose(library); }
};

// The match in config; empty when there is none.
std::string Match(const TFontconfig& fc, FcConfig* config, const std::string& family) {
  const auto destroy = [&fc](FcPattern* pattern) { fc.PatternDestroy(pattern); };
  using TPattern = std::unique_ptr<FcPattern, decltype(destroy)>;
  TPattern pattern(fc.NameParse(reinterpret_cast<const FcChar8*>(family.c_str())), destroy);
  if (!pattern) return {};
  fc.ConfigSubstitute(config, pattern.get(), FcMatchPattern);
  fc.DefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TPattern match(fc.FontMatch(config, pattern.get(), &result), destroy);
  if (!match) return {};
  FcChar8* file = nullptr;
  if (fc.PatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
  return reinterpret_cast<const char*>(file);
}

constexpr const char* FontconfigSoname = "libfontconfig.so.1";

// Whether some other part of the process (libdecor's title-bar plugin,
// through pango) has fontconfig open.
bool FontconfigInUse() {
  const std::unique_ptr<void, TCloseLibrary> loaded(dlopen(FontconfigSoname, RTLD_NOW | RTLD_NOLOAD));
  return loaded != nullptr;
}

}  // namespace

std::string MatchFontFile(const std::string& family) {
  // Local, so that closing it unloads it unless another user has it too;
  // that user's configuration, the library's default one, is never touched here.
  const bool inUse = FontconfigInUse();
  const std::unique_ptr<void, TCloseLibrary> library(dlopen(FontconfigSoname, RTLD_NOW | RTLD_LOCAL));
  TFontconfig fc;
  if (!library || !FindAll(library.get(), fc)) return {};
  // The same files and environment (FONTCONFIG_FILE) as the default configuration.
  FcConfig* config = fc.LoadConfig();
  std::string file = config ? Match(fc, config, family) : std::string();
  if (config) fc.ConfigDestroy(config);
  // Alone with it, its process-wide state (the languages, the object names)
  // goes too, rather than being left behind as it is unloaded.
  if (!inUse) fc.Fini();
  return file;
}
