// ATK opened with dlopen by its soname (GObject and GLib come as its
// dependencies), each function the room calls looked up in it.
#include "platform/atspi/atk_library.h"

#include "platform/atspi/dl_library.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* AtkSoname = "libatk-1.0.so.0";

struct TLoaded {
  TAtkLibrary Library;
  bool Complete = false;
  std::string Why;
};

TLoaded Load() {
  TLoaded loaded;
  // Its handle finds GLib's and GObject's functions too: they are its dependencies.
  void* library = dl_library::Open(AtkSoname, loaded.Why);
  if (!library) return loaded;
  bool complete = true;
#define DANSE_ATK_FIND(member, function)                                          \
  if (complete && !dl_library::Find(library, #function, loaded.Library.member)) { \
    complete = false;                                                             \
    loaded.Why = std::string(AtkSoname) + " lacks " #function;                    \
  }
  DANSE_ATK_FUNCTIONS(DANSE_ATK_FIND)
#undef DANSE_ATK_FIND
  loaded.Complete = complete;
  return loaded;
}

const TLoaded*& Loaded() {
  static const TLoaded* loaded = nullptr;
  return loaded;
}

}  // namespace

const TAtkLibrary* LoadAtkLibrary(const char** why) {
  static const TLoaded loaded = Load();
  Loaded() = &loaded;
  if (why) *why = loaded.Why.c_str();
  return loaded.Complete ? &loaded.Library : nullptr;
}

bool AtkLibraryLoaded() { return Loaded() != nullptr && Loaded()->Complete; }

const TAtkLibrary& AtkCalls() {
  const char* why = nullptr;
  const TAtkLibrary* library = LoadAtkLibrary(&why);
  if (!library) {
    std::fprintf(stderr, "cannot load ATK: %s\n", why);
    std::abort();
  }
  return *library;
}
