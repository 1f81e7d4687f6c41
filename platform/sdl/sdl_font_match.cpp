// fontconfig's match for a family, fontconfig opened (dlopen) at the first
// match rather than linked, so that only the few functions the match needs
// are asked of it.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/sdl/sdl_font.h"

namespace {

// The few functions the match needs, typed by fontconfig's own declarations.
struct TFontconfig {
  decltype(&FcNameParse) NameParse = nullptr;
  decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&FcFontMatch) FontMatch = nullptr;
  decltype(&FcPatternGetString) PatternGetString = nullptr;
  decltype(&FcPatternDestroy) PatternDestroy = nullptr;
};

template <class TFunction>
bool Find(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(dlsym(library, name));
  return function != nullptr;
}

// Opened once and kept: the process's other users of fontconfig (libdecor's
// title-bar plugin, through pango) share its configuration.
const TFontconfig* Fontconfig() {
  static const TFontconfig fontconfig = [] {
    TFontconfig found;
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return found;
    if (!Find(library, "FcNameParse", found.NameParse) ||
        !Find(library, "FcConfigSubstitute", found.ConfigSubstitute) ||
        !Find(library, "FcDefaultSubstitute", found.DefaultSubstitute) ||
        !Find(library, "FcFontMatch", found.FontMatch) ||
        !Find(library, "FcPatternGetString", found.PatternGetString) ||
        !Find(library, "FcPatternDestroy", found.PatternDestroy))
      return TFontconfig{};
    return found;
  }();
  return fontconfig.NameParse ? &fontconfig : nullptr;
}

}  // namespace

std::string MatchFontFile(const std::string& family) {
  const TFontconfig* fc = Fontconfig();
  if (!fc) return {};
  const auto destroy = [fc](FcPattern* pattern) { fc->PatternDestroy(pattern); };
  using TPattern = std::unique_ptr<FcPattern, decltype(destroy)>;
  TPattern pattern(fc->NameParse(reinterpret_cast<const FcChar8*>(family.c_str())), destroy);
  if (!pattern) return {};
  fc->ConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  fc->DefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  TPattern match(fc->FontMatch(nullptr, pattern.get(), &result), destroy);
  if (!match) return {};
  FcChar8* file = nullptr;
  if (fc->PatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return {};
  return reinterpret_cast<const char*>(file);
}
