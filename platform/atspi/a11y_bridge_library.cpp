// The bridge's library opened with dlopen by its soname, its three entry
// points looked up in it and the libraries it brought.
#include "platform/atspi/a11y_bridge_library.h"

#include <atk-bridge.h>
#include <atspi/atspi.h>
#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace {

constexpr const char* BridgeSoname = "libatk-bridge-2.0.so.0";

// The libraries' own declarations say what the pointers must be.
static_assert(std::is_same_v<decltype(TA11yBridgeLibrary::Init), decltype(&atk_bridge_adaptor_init)>);
static_assert(std::is_same_v<decltype(TA11yBridgeLibrary::Cleanup), decltype(&atk_bridge_adaptor_cleanup)>);
static_assert(std::is_same_v<decltype(TA11yBridgeLibrary::A11yBus), decltype(&atspi_get_a11y_bus)>);

template <class TFunction>
bool Find(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(dlsym(library, name));
  return function != nullptr;
}

struct TLoaded {
  TA11yBridgeLibrary Library;
  std::string Why;
};

TLoaded Load() {
  TLoaded loaded;
  void* library = dlopen(BridgeSoname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    loaded.Why = error ? error : BridgeSoname;
    return loaded;
  }
  TA11yBridgeLibrary& found = loaded.Library;
  // libatspi's function is found through the bridge, which depends on it.
  if (!Find(library, "atk_bridge_adaptor_init", found.Init) ||
      !Find(library, "atk_bridge_adaptor_cleanup", found.Cleanup) ||
      !Find(library, "atspi_get_a11y_bus", found.A11yBus)) {
    loaded.Library = {};
    loaded.Why = std::string(BridgeSoname) + " lacks the bridge's entry points";
  }
  return loaded;
}

}  // namespace

const TA11yBridgeLibrary* A11yBridgeLibrary(const char** why) {
  static const TLoaded loaded = Load();
  if (why) *why = loaded.Why.c_str();
  return loaded.Library.Init ? &loaded.Library : nullptr;
}
