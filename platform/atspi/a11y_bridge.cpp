// The bridge's start and stop: AtkUtil's class filled in, the accessibility
// bus found with bounded waits and handed over in AT_SPI_BUS_ADDRESS (so the
// bridge asks no one else), its warnings muted while it sets up or goes, its
// connection watched for the bus's end; and the watch for a bus that comes.
#include "platform/atspi/a11y_bridge.h"

#include <atk/atk.h>
#include <dbus/dbus.h>
#include <poll.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/atspi/a11y_bridge_library.h"
#include "platform/atspi/a11y_objects.h"
#include "platform/atspi/atk_library.h"
#include "platform/atspi/bus_probe.h"
#include "platform/posix/free_descriptors.h"

namespace {

// An address no transport takes: every libdbus caller fails at once.
constexpr const char* DisabledBus = "disabled:";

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

// A session bus that took the connection and had not answered when the
// program started (a stopped daemon): the others were sent to DisabledBus,
// and this one is watched until it answers.
struct TSilentSessionBus {
  std::string Address;
  bool Answered = false;
};

TSilentSessionBus& SilentSessionBus() {
  static TSilentSessionBus bus;
  return bus;
}

// The session bus libdbus would pick: its variable, else the runtime
// folder's socket; the silent one once it has answered. Its last resort,
// autolaunch, is never taken (see GuardSessionBus).
std::string SessionBusAddress() {
  const std::string address = Env("DBUS_SESSION_BUS_ADDRESS");
  if (address == DisabledBus) return SilentSessionBus().Answered ? SilentSessionBus().Address : std::string();
  return address.empty() ? RuntimeFolderBus() : address;
}

// Sends libdbus's callers away from a bus that holds them, remembering it
// when it may yet answer.
void DisableSessionBus(const std::string& address, TBusAnswer answer) {
  if (answer == baSilent) SilentSessionBus().Address = address;
  setenv("DBUS_SESSION_BUS_ADDRESS", DisabledBus, 1);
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

// The bridge while it runs, with its own connection to the bus (referenced,
// so that it can still be asked whether it is connected).
struct TBridge {
  bool Runs = false;
  bool RanBefore = false;
  DBusConnection* Bus = nullptr;
  bool ShortOfDescriptorsSaid = false;
  bool NoLibrarySaid = false;
};

TBridge& Bridge() {
  static TBridge bridge;
  return bridge;
}

void Mute(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Runs what, with GLib's messages muted: the bridge's complaints are about
// the bus, not about us; a person at the program has nothing to do with them.
template <class TWhat>
auto Muted(TWhat what) {
  const GLogFunc before = AtkCalls().LogSetDefaultHandler(Mute, nullptr);
  struct TRestore {
    GLogFunc Before;
    ~TRestore() { AtkCalls().LogSetDefaultHandler(Before, nullptr); }
  } restore{before};
  return what();
}

bool EnoughDescriptors() {
  TBridge& bridge = Bridge();
  const int needed = bridge.RanBefore ? A11yBridgeDescriptors : A11yDescriptors;
  const int free = FreeDescriptors(needed);
  if (free >= needed) return true;
  if (!bridge.ShortOfDescriptorsSaid)
    std::fprintf(stderr, "no accessibility bridge, screen readers will not see this program: %s\n",
                 TooManyOpenFiles(free, needed).c_str());
  bridge.ShortOfDescriptorsSaid = true;
  return false;
}

// The bridge's library, once a bus is there to put it on; says once why not.
const TA11yBridgeLibrary* LoadedBridge() {
  const char* why = nullptr;
  const TA11yBridgeLibrary* library = A11yBridgeLibrary(&why);
  TBridge& bridge = Bridge();
  if (!library && !bridge.NoLibrarySaid)
    std::fprintf(stderr, "no accessibility bridge, screen readers will not see this program: %s\n", why);
  bridge.NoLibrarySaid |= library == nullptr;
  return library;
}

// ATK's functions, once the bridge is there to use them; says once why not.
bool LoadedAtk() {
  const char* why = nullptr;
  const bool loaded = LoadAtkLibrary(&why) != nullptr;
  TBridge& bridge = Bridge();
  if (!loaded && !bridge.NoLibrarySaid)
    std::fprintf(stderr, "no accessibility bridge, screen readers will not see this program: %s\n", why);
  bridge.NoLibrarySaid |= !loaded;
  return loaded;
}

bool StartBridge() {
  if (Disabled() || !EnoughDescriptors()) return false;
  const std::string address = FindA11yBus();
  if (address.empty()) return false;
  const TA11yBridgeLibrary* library = LoadedBridge();
  // ATK came with the bridge; our tree meets it now, from its root.
  if (!library || !LoadedAtk() || !TA11yApplication::Instance().Atk()) return false;
  setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
  if (Muted([library] { return library->Init(nullptr, nullptr); }) != 0) return false;
  // The connection the bridge has just made (libatspi keeps one): connected,
  // so this only hands it over.
  DBusConnection* bus = Muted([library] { return library->A11yBus(); });
  Bridge().Bus = bus ? dbus_connection_ref(bus) : nullptr;
  return true;
}

// The bridge numbers the objects it shows readers and leaves each number on
// its object when it goes; a new bridge would hand those out, unknown to it.
void ForgetBridgeNumbers(const TA11yNode& node) {
  if (AtkObject* object = node.AtkIfMade()) AtkCalls().ObjectSetData(reinterpret_cast<GObject*>(object), "spi-dbus-id", nullptr);
  for (const TA11yNode* child : node.Children()) ForgetBridgeNumbers(*child);
}

// The daemon's end hangs the socket up at once; libdbus learns it only when
// it next reads, which a frozen loop (a dance) may not have done yet.
bool HungUp(DBusConnection* bus) {
  int fd = -1;
  if (!dbus_connection_get_socket(bus, &fd)) return true;
  pollfd entry{fd, 0, 0};  // hang-ups and errors are reported whatever is asked
  return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

void GuardSessionBus() {
  const std::string named = Env("DBUS_SESSION_BUS_ADDRESS");
  // Left unset, libdbus would start a bus of its own (dbus-launch
  // --autolaunch, for SDL as for anyone), slow to come and left running
  // after we end; the runtime folder's bus is taken only if it answers.
  const std::string address = named.empty() ? RuntimeFolderBus() : named;
  const TBusAnswer answer = address.empty() ? baAbsent : ProbeBus(address, SessionBusFirstAnswerMs);
  const bool usable = answer == baUnchecked || (answer == baAnswers && BusGreets(address, BusAnswerTimeoutMs));
  if (named.empty() && usable)
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  else if (named.empty())
    DisableSessionBus(address, answer);
  else if (answer == baSilent || (answer == baAnswers && !usable))
    DisableSessionBus(address, answer);
}

void PrepareA11y(const std::string& applicationName) { TA11yApplication::Instance().SetName(applicationName); }

bool StartA11yBridge() {
  TBridge& bridge = Bridge();
  if (!bridge.Runs) bridge.Runs = StartBridge();
  bridge.RanBefore |= bridge.Runs;
  return bridge.Runs;
}

bool A11yBridgeLost() {
  const TBridge& bridge = Bridge();
  return bridge.Runs && (!bridge.Bus || !dbus_connection_get_is_connected(bridge.Bus) || HungUp(bridge.Bus));
}

void StopA11yBridge() {
  TBridge& bridge = Bridge();
  if (!bridge.Runs) return;
  // A bridge ran, so its library is loaded.
  const TA11yBridgeLibrary* library = A11yBridgeLibrary(nullptr);
  Muted([library] { library->Cleanup(); });
  ForgetBridgeNumbers(TA11yApplication::Instance());
  if (bridge.Bus) dbus_connection_unref(bridge.Bus);
  bridge.Bus = nullptr;
  bridge.Runs = false;
}

std::unique_ptr<TA11yBusWatch> WatchForA11yBus() {
  if (Disabled()) return nullptr;
  // A bridge that ran had the watch's share counted; otherwise it is only
  // worth watching for a bridge that could start.
  if (!Bridge().RanBefore && FreeDescriptors(A11yDescriptors) < A11yDescriptors) return nullptr;
  const std::string session = SessionBusAddress();
  const TSilentSessionBus& silent = SilentSessionBus();
  if (session.empty() && silent.Address.empty()) return nullptr;
  // The watch is a GLib source: a bus is there, so GLib comes now.
  if (!LoadAtkLibrary(nullptr)) return nullptr;
  std::unique_ptr<TA11yBusWatch> watch;
  if (!session.empty())
    watch = std::make_unique<TA11yBusWatch>(session, BusAnswerTimeoutMs);
  else if (!silent.Address.empty())
    watch = std::make_unique<TA11yBusWatch>(silent.Address, BusAnswerTimeoutMs,
                                            [] { SilentSessionBus().Answered = true; });
  return watch->Watching() ? std::move(watch) : nullptr;
}
