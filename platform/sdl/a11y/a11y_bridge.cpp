// The bridge's start: AtkUtil's class filled in, the accessibility bus found
// with bounded waits and handed over in AT_SPI_BUS_ADDRESS (so the bridge
// asks no one else), and its warnings muted while it sets up.
#include "platform/sdl/a11y/a11y_bridge.h"

#include <atk-bridge.h>
#include <atk/atk.h>

#include <cstdlib>

#include "platform/sdl/a11y/a11y_objects.h"
#include "platform/sdl/a11y/bus_probe.h"

#ifndef DANSE_VERSION
#define DANSE_VERSION "0"
#endif

namespace {

AtkObject* Root() { return TA11yApplication::Instance().Atk(); }
const gchar* ToolkitName() { return "danse"; }
const gchar* ToolkitVersion() { return DANSE_VERSION; }

void FillAtkUtil() {
  // Kept for the process's life: ATK reads these whenever it is asked.
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = Root;
  util->get_toolkit_name = ToolkitName;
  util->get_toolkit_version = ToolkitVersion;
}

bool Disabled() {
  const char* value = std::getenv("NO_AT_BRIDGE");
  return value && std::atoi(value) == 1;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The session bus libdbus would pick: its variable, else the runtime
// folder's socket. libdbus's last resort, autolaunch, starts a new bus —
// which has no accessibility bus on it — so it is not tried.
std::string SessionBusAddress() {
  std::string address = Env("DBUS_SESSION_BUS_ADDRESS");
  if (address.empty() && !Env("XDG_RUNTIME_DIR").empty()) address = "unix:path=" + Env("XDG_RUNTIME_DIR") + "/bus";
  return address;
}

std::string FindA11yBus() {
  std::string address = Env("AT_SPI_BUS_ADDRESS");
  if (address.empty()) {
    address = AskA11yBusAddress(SessionBusAddress(), A11yAddressTimeoutMs);
  }
  // The bridge's own greeting waits 25 s on a bus that does not answer.
  if (address.empty() || !BusGreets(address, BusAnswerTimeoutMs)) return {};
  return FirstAddressEntry(address);
}

void Mute(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

bool StartBridge() {
  if (Disabled()) return false;
  const std::string address = FindA11yBus();
  if (address.empty()) return false;
  setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
  // Its complaints are about the bus, not about us; a person at the program
  // has nothing to do with them.
  const GLogFunc before = g_log_set_default_handler(Mute, nullptr);
  const bool started = atk_bridge_adaptor_init(nullptr, nullptr) == 0;
  g_log_set_default_handler(before, nullptr);
  return started;
}

}  // namespace

void GuardSessionBus() {
  const std::string address = Env("DBUS_SESSION_BUS_ADDRESS");
  if (address.empty()) return;
  const TBusAnswer answer = ProbeBus(address, BusAnswerTimeoutMs);
  if (answer == baSilent || (answer == baAnswers && !BusGreets(address, BusAnswerTimeoutMs)))
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

bool StartA11yBridge(const std::string& applicationName) {
  static bool started = [&] {
    TA11yApplication::Instance().SetName(applicationName);
    FillAtkUtil();
    return StartBridge();
  }();
  return started;
}
