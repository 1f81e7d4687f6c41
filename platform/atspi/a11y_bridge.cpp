// The bridge's start: AtkUtil's class filled in, the accessibility bus found
// with bounded waits and handed over in AT_SPI_BUS_ADDRESS (so the bridge
// asks no one else), its warnings muted while it sets up; and the watch for
// a bus that comes later.
#include "platform/atspi/a11y_bridge.h"

#include <atk-bridge.h>
#include <atk/atk.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/atspi/a11y_keys.h"
#include "platform/atspi/a11y_objects.h"
#include "platform/atspi/bus_probe.h"

#ifndef DANSE_VERSION
#define DANSE_VERSION "0"
#endif

namespace {

// An address no transport takes: every libdbus caller fails at once.
constexpr const char* DisabledBus = "disabled:";

AtkObject* Root() { return TA11yApplication::Instance().Atk(); }
const gchar* ToolkitName() { return "danse"; }
const gchar* ToolkitVersion() { return DANSE_VERSION; }

void FillAtkUtil() {
  // Kept for the process's life: ATK reads these whenever it is asked.
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = Root;
  util->get_toolkit_name = ToolkitName;
  util->get_toolkit_version = ToolkitVersion;
  // The bridge installs its listener here, so that readers hear keys.
  util->add_key_event_listener = AddA11yKeyListener;
  util->remove_key_event_listener = RemoveA11yKeyListener;
}

bool Disabled() {
  const char* value = std::getenv("NO_AT_BRIDGE");
  return value && std::atoi(value) == 1;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A path as a D-Bus address value: bytes outside its plain set as %XX.
std::string EscapeAddressValue(const std::string& value) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : value) {
    if (std::isalnum(c) || std::strchr("-_/.*", c) != nullptr) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
  }
  return out;
}

// The runtime folder's bus socket, which libdbus takes when no session bus
// is named; empty when there is none.
std::string RuntimeFolderBus() {
  const std::string folder = Env("XDG_RUNTIME_DIR");
  if (folder.empty()) return {};
  const std::string path = folder + "/bus";
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
  return "unix:path=" + EscapeAddressValue(path);
}

// The session bus libdbus would pick: its variable, else the runtime
// folder's socket. Its last resort, autolaunch, is never taken (see
// GuardSessionBus).
std::string SessionBusAddress() {
  const std::string address = Env("DBUS_SESSION_BUS_ADDRESS");
  if (address == DisabledBus) return {};
  return address.empty() ? RuntimeFolderBus() : address;
}

// The bridge's own greeting waits 25 s on a bus that does not answer: each
// address is tried with ours first.
std::string FindA11yBus() {
  const std::string named = Env("AT_SPI_BUS_ADDRESS");
  if (!named.empty() && BusGreets(named, BusAnswerTimeoutMs)) return FirstAddressEntry(named);
  const std::string asked = AskA11yBusAddress(SessionBusAddress(), A11yAddressTimeoutMs);
  if (asked.empty() || !BusGreets(asked, BusAnswerTimeoutMs)) return {};
  return FirstAddressEntry(asked);
}

bool& BridgeRuns() {
  static bool runs = false;
  return runs;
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
  const std::string named = Env("DBUS_SESSION_BUS_ADDRESS");
  if (named.empty()) {
    // Left unset, libdbus would start a bus of its own (dbus-launch
    // --autolaunch, for SDL as for anyone), slow to come and left running
    // after we end; the runtime folder's bus is taken only if it answers.
    const std::string runtime = RuntimeFolderBus();
    const bool usable = !runtime.empty() && BusGreets(runtime, BusAnswerTimeoutMs);
    setenv("DBUS_SESSION_BUS_ADDRESS", usable ? runtime.c_str() : DisabledBus, 1);
    return;
  }
  const TBusAnswer answer = ProbeBus(named, BusAnswerTimeoutMs);
  if (answer == baSilent || (answer == baAnswers && !BusGreets(named, BusAnswerTimeoutMs)))
    setenv("DBUS_SESSION_BUS_ADDRESS", DisabledBus, 1);
}

void PrepareA11y(const std::string& applicationName) {
  static const bool prepared = [&] {
    TA11yApplication::Instance().SetName(applicationName);
    FillAtkUtil();
    return true;
  }();
  (void)prepared;
}

bool StartA11yBridge() {
  if (!BridgeRuns()) BridgeRuns() = StartBridge();
  return BridgeRuns();
}

std::unique_ptr<TA11yBusWatch> WatchForA11yBus() {
  if (BridgeRuns() || Disabled()) return nullptr;
  const std::string session = SessionBusAddress();
  if (session.empty()) return nullptr;
  auto watch = std::make_unique<TA11yBusWatch>(session, BusAnswerTimeoutMs);
  return watch->Watching() ? std::move(watch) : nullptr;
}
