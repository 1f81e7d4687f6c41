// The bridge's library opened with dlopen by its soname, its three entry
// points looked up in it and the libraries it brought.
#include "platform/atspi/a11y_bridge_library.h"

#include <atk-bridge.h>
#include <atspi/atspi.h>
#include "platform/atspi/dl_library.h"

#include <string>
#include <type_traits>

namespace {

constexpr const char* BridgeSoname = "libatk-bridge-2.0.so.0";

// The libraries' own declarations say what the pointers must be.
static_assert(std::is_same_v<decltype(TA11yBridgeLibrary::Init), decltype(&atk_bridge_adaptor_init)>);
static_assert(std::is_same_v<decltype(TA11yBridgeLibrary::Cleanup), decltype(&atk_bridge_adaptor_cleanup)>);
static_assert(std::is_same_v<decltype(TA11yBridgeLibrary::A11yBus), decltype(&atspi_get_a11y_bus)>);

struct TLoaded {
  TA11yBridgeLibrary Library;
  std::string Why;
};

TLoaded Load() {
  TLoaded loaded;
  void* library = dl_library::Open(BridgeSoname, loaded.Why);
  if (!library) return loaded;
  TA11yBridgeLibrary& found = loaded.Library;
  // libatspi's function is found through the bridge, which depends on it.
  if (!dl_library::Find(library, "atk_bridge_adaptor_init", found.Init) ||
      !dl_library::Find(library, "atk_bridge_adaptor_cleanup", found.Cleanup) ||
      !dl_library::Find(library, "atspi_get_a11y_bus", found.A11yBus)) {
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
