// Finding the accessibility bus: addresses that lead nowhere, sockets that
// take a connection and never speak (a hung daemon), a real session bus
// without the accessibility service, and one on which it comes and goes; and
// the bridge kept off it, saying so once, when descriptors are short.
#include <dbus/dbus.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/atspi/a11y_bridge.h"
#include "platform/atspi/a11y_bus_watch.h"
#include "platform/atspi/bus_probe.h"
#include "platform/posix/free_descriptors.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::TScratchFolder;

// A listening unix socket. Silent, it never even accepts (a stopped
// daemon); answering, it goes through D-Bus's authentication, line by line,
// and then says nothing more (a daemon that hangs once you are in).
class TFakeBus {
 public:
  TFakeBus(const fs::path& path, bool answering) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
    if (answering) server_ = std::thread([this] { Serve(); });
  }
  ~TFakeBus() {
    shutdown(fd_, SHUT_RDWR);
    if (server_.joinable()) server_.join();
    close(fd_);
  }
  TFakeBus(const TFakeBus&) = delete;
  TFakeBus& operator=(const TFakeBus&) = delete;
  std::string Address() const { return "unix:path=" + path_.string(); }

 private:
  void Serve() {
    for (;;) {
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      Talk(client);
      close(client);
    }
  }
  static void Talk(int client) {
    std::string pending;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(client, buffer, sizeof buffer)) > 0) {
      pending.append(buffer, static_cast<std::size_t>(got));
      std::size_t end = 0;
      while ((end = pending.find("\r\n")) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (!line.empty() && line[0] == '\0') line.erase(0, 1);
        std::string reply;
        if (line == "AUTH")
          reply = "REJECTED EXTERNAL\r\n";
        else if (line.rfind("AUTH EXTERNAL", 0) == 0)
          reply = "OK 0123456789abcdef0123456789abcdef\r\n";
        else if (line == "NEGOTIATE_UNIX_FD")
          reply = "AGREE_UNIX_FD\r\n";
        else if (line == "BEGIN")
          return WaitForClose(client);
        if (!reply.empty() && write(client, reply.data(), reply.size()) < 0) return;
      }
    }
  }
  static void WaitForClose(int client) {
    char buffer[256];
    while (read(client, buffer, sizeof buffer) > 0) {
    }
  }
  fs::path path_;
  int fd_ = -1;
  std::thread server_;
};

TEST(BusProbe, TellsAnsweringFromAbsentFromSilent) {
  const TScratchFolder scratch("danse-a11y");
  const TFakeBus answering(scratch.Path() / "answers", true);
  const TFakeBus silent(scratch.Path() / "silent", false);
  const std::string escaped = "unix:path=" + (scratch.Path() / "answers").string();
  struct TCase {
    std::string Address;
    TBusAnswer Expected;
  };
  const TCase cases[] = {
      {"", baAbsent},
      {"unix:path=" + (scratch.Path() / "nobody").string(), baAbsent},
      {"unix:path=" + (scratch.Path() / "%zz").string(), baAbsent},  // a bad escape
      {"unix:abstract=danse-a11y-test-nobody", baAbsent},
      {"tcp:host=localhost,port=1", baUnchecked},
      {"autolaunch:", baUnchecked},
      {answering.Address() + ",guid=0123;autolaunch:", baAnswers},
      {silent.Address(), baSilent},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    EXPECT_EQ(ProbeBus(c.Address, 200), c.Expected);
  }
}

TEST(BusProbe, ReadsEscapedPathsAndTheFirstEntryOnly) {
  const TScratchFolder scratch("danse-a11y");
  const TFakeBus answering(scratch.Path() / "a-b", true);
  EXPECT_EQ(ProbeBus("unix:guid=1,path=" + (scratch.Path() / "a%2db").string(), 200), baAnswers);
  EXPECT_EQ(FirstAddressEntry("unix:path=/x;tcp:host=y"), "unix:path=/x");
  EXPECT_EQ(ProbeBus("tcp:host=localhost,port=1;" + answering.Address(), 200), baUnchecked);
}

TEST(BusProbe, ABusThatGoesQuietAfterAuthenticatingIsGivenUpInTime) {
  const TScratchFolder scratch("danse-a11y");
  const TFakeBus quiet(scratch.Path() / "quiet", true);
  EXPECT_FALSE(BusGreets(quiet.Address(), 300));
  EXPECT_EQ(AskA11yBusAddress(quiet.Address(), 300), "");
}

// A session bus that would hold libdbus's callers (SDL among them) is
// replaced by an address that fails at once; others are left alone.
TEST(BusProbe, ASessionBusThatDoesNotAnswerIsReplacedBeforeAnyoneWaitsOnIt) {
  const TScratchFolder scratch("danse-a11y");
  const TFakeBus stopped(scratch.Path() / "stopped", false);
  const TFakeBus quiet(scratch.Path() / "quiet", true);
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string before = saved ? saved : "";
  struct TCase {
    std::string Address;
    std::string After;
  };
  const std::string gone = "unix:path=" + (scratch.Path() / "gone").string();
  const TCase cases[] = {
      {stopped.Address(), "disabled:"},
      {quiet.Address(), "disabled:"},
      {gone, gone},  // fails at once anyway
      {"tcp:host=localhost,port=1", "tcp:host=localhost,port=1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    setenv("DBUS_SESSION_BUS_ADDRESS", c.Address.c_str(), 1);
    GuardSessionBus();
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), c.After);
  }
  if (saved)
    setenv("DBUS_SESSION_BUS_ADDRESS", before.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A dbus-daemon of our own with no services at all: a session bus on which
// nobody provides the accessibility bus.
class TBareBus {
 public:
  explicit TBareBus(const fs::path& folder) : TBareBus(folder, "unix:dir=" + folder.string()) {}
  TBareBus(const fs::path& folder, const std::string& listen) {
    const fs::path config = folder / "bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>" << listen << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    const std::string command = "dbus-daemon --fork --print-address=1 --print-pid=1 --config-file=" + config.string();
    FILE* output = popen(command.c_str(), "r");
    if (!output) return;
    char line[512] = {};
    if (std::fgets(line, sizeof line, output)) address_ = std::string(line, std::strcspn(line, "\n"));
    if (std::fgets(line, sizeof line, output)) pid_ = std::atoi(line);
    pclose(output);
  }
  ~TBareBus() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  TBareBus(const TBareBus&) = delete;
  TBareBus& operator=(const TBareBus&) = delete;
  const std::string& Address() const { return address_; }
  pid_t Pid() const { return pid_; }

 private:
  std::string address_;
  pid_t pid_ = 0;
};

TEST(BusProbe, ASessionBusWithoutTheAccessibilityServiceNamesNone) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0) GTEST_SKIP() << "no dbus-daemon";
  const TScratchFolder scratch("danse-a11y");
  const TBareBus bus(scratch.Path());
  ASSERT_FALSE(bus.Address().empty());
  EXPECT_TRUE(BusGreets(bus.Address(), 1000));
  EXPECT_EQ(AskA11yBusAddress(bus.Address(), 1000), "");
}

// An environment variable set for one scope, put back as it was after.
class TEnvironment {
 public:
  explicit TEnvironment(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    saved_ = value != nullptr;
    if (saved_) before_ = value;
  }
  ~TEnvironment() {
    if (saved_)
      setenv(name_, before_.c_str(), 1);
    else
      unsetenv(name_);
  }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(name_, value->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string before_;
  bool saved_ = false;
};

// With no session bus named, libdbus would start one (dbus-launch) that
// outlives us: none is started. The runtime folder's bus, which libdbus
// would take, is named when it answers (below).
TEST(BusProbe, WithNoSessionBusNamedNoneIsStarted) {
  const TScratchFolder scratch("danse-a11y");
  fs::create_directories(scratch.Path() / "empty");
  fs::create_directories(scratch.Path() / "quiet");
  fs::create_directories(scratch.Path() / "stopped");
  const TFakeBus quiet(scratch.Path() / "quiet" / "bus", true);
  const TFakeBus stopped(scratch.Path() / "stopped" / "bus", false);
  TEnvironment session("DBUS_SESSION_BUS_ADDRESS");
  TEnvironment runtime("XDG_RUNTIME_DIR");
  struct TCase {
    const char* What;
    std::optional<std::string> Address;
    std::optional<std::string> Runtime;
    std::string After;
  };
  const TCase cases[] = {
      {"no runtime folder", std::nullopt, std::nullopt, "disabled:"},
      {"a runtime folder with no bus", std::nullopt, (scratch.Path() / "empty").string(), "disabled:"},
      {"an empty address", "", (scratch.Path() / "empty").string(), "disabled:"},
      {"a bus in the runtime folder that hangs", std::nullopt, (scratch.Path() / "quiet").string(), "disabled:"},
      {"a stopped bus in the runtime folder", std::nullopt, (scratch.Path() / "stopped").string(), "disabled:"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    session.Set(c.Address);
    runtime.Set(c.Runtime);
    GuardSessionBus();
    const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(after ? after : "(unset)", c.After);
  }
}

TEST(BusProbe, TheRuntimeFoldersBusIsNamedWhenItAnswers) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0) GTEST_SKIP() << "no dbus-daemon";
  const TScratchFolder scratch("danse-a11y");
  const TBareBus bus(scratch.Path(), "unix:path=" + (scratch.Path() / "bus").string());
  ASSERT_FALSE(bus.Address().empty());
  TEnvironment session("DBUS_SESSION_BUS_ADDRESS");
  TEnvironment runtime("XDG_RUNTIME_DIR");
  session.Set(std::nullopt);
  runtime.Set(scratch.Path().string());
  GuardSessionBus();
  const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(after ? after : "(unset)", "unix:path=" + (scratch.Path() / "bus").string());
}

// One more client of a bus, that takes a well-known name there (or none),
// and can say that accessibility was switched on, as the bus launcher does.
class TNameOwner {
 public:
  TNameOwner(const std::string& address, const char* name) {
    DBusError error;
    dbus_error_init(&error);
    bus_ = dbus_connection_open_private(address.c_str(), &error);
    if (bus_ && dbus_bus_register(bus_, &error) && name) dbus_bus_request_name(bus_, name, 0, &error);
    EXPECT_FALSE(dbus_error_is_set(&error)) << error.message;
    dbus_error_free(&error);
  }
  ~TNameOwner() {
    if (!bus_) return;
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
  }
  TNameOwner(const TNameOwner&) = delete;
  TNameOwner& operator=(const TNameOwner&) = delete;

  // org.a11y.Status's IsEnabled changed to true, as PropertiesChanged says it.
  void SayAccessibilityEnabled() {
    DBusMessage* signal =
        dbus_message_new_signal("/org/a11y/bus", DBUS_INTERFACE_PROPERTIES, "PropertiesChanged");
    const char* interface = "org.a11y.Status";
    const char* property = "IsEnabled";
    const dbus_bool_t enabled = TRUE;
    DBusMessageIter args, changed, entry, value, invalidated;
    dbus_message_iter_init_append(signal, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &changed);
    dbus_message_iter_open_container(&changed, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &property);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &value);
    dbus_message_iter_append_basic(&value, DBUS_TYPE_BOOLEAN, &enabled);
    dbus_message_iter_close_container(&entry, &value);
    dbus_message_iter_close_container(&changed, &entry);
    dbus_message_iter_close_container(&args, &changed);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &invalidated);
    dbus_message_iter_close_container(&args, &invalidated);
    EXPECT_TRUE(dbus_connection_send(bus_, signal, nullptr));
    dbus_connection_flush(bus_);
    dbus_message_unref(signal);
  }

 private:
  DBusConnection* bus_ = nullptr;
};

// Whether the watch has news within the hang guard: asked again and again,
// with GLib's default context run between asks as the program's wait does,
// or (glib false) not run at all.
bool NewsCame(TA11yBusWatch& watch, bool glib = true) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < guard) {
    if (watch.TakeNews()) return true;
    if (glib)
      g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The accessibility bus is seen as it takes its name on the session bus, and
// as it loses it; other names are no news.
TEST(A11yBusWatch, TellsWhenTheAccessibilityBusComesAndGoes) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0) GTEST_SKIP() << "no dbus-daemon";
  const TScratchFolder scratch("danse-a11y");
  const TBareBus bus(scratch.Path());
  ASSERT_FALSE(bus.Address().empty());
  TA11yBusWatch watch(bus.Address(), 1000);
  ASSERT_TRUE(watch.Watching());
  {
    const TNameOwner other(bus.Address(), "org.example.Other");
    // A round trip: by its end the bus has sent the watch whatever it would.
    EXPECT_TRUE(BusGreets(bus.Address(), 1000));
    for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(watch.TakeNews());
  }
  auto a11yBus = std::make_unique<TNameOwner>(bus.Address(), "org.a11y.Bus");
  EXPECT_TRUE(NewsCame(watch)) << "the bus came";
  EXPECT_FALSE(watch.TakeNews()) << "the same news twice";
  a11yBus.reset();
  EXPECT_TRUE(NewsCame(watch)) << "the bus went";
}

// Accessibility switched on (org.a11y.Status) is news too: the bus may come now.
TEST(A11yBusWatch, TellsWhenAccessibilityIsSwitchedOn) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0) GTEST_SKIP() << "no dbus-daemon";
  const TScratchFolder scratch("danse-a11y");
  const TBareBus bus(scratch.Path());
  ASSERT_FALSE(bus.Address().empty());
  TA11yBusWatch watch(bus.Address(), 1000);
  ASSERT_TRUE(watch.Watching());
  TNameOwner launcher(bus.Address(), nullptr);
  launcher.SayAccessibilityEnabled();
  EXPECT_TRUE(NewsCame(watch));
}

// Asked, the watch reads what has come itself: news is not held back until
// GLib has run its source (or until the socket speaks again, for what the
// connection took in with some reply).
TEST(A11yBusWatch, NewsIsTakenWithoutWaitingForGlib) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0) GTEST_SKIP() << "no dbus-daemon";
  const TScratchFolder scratch("danse-a11y");
  const TBareBus bus(scratch.Path());
  ASSERT_FALSE(bus.Address().empty());
  TA11yBusWatch watch(bus.Address(), 1000);
  ASSERT_TRUE(watch.Watching());
  // What came with the greeting (the bus's own signals) is taken first.
  EXPECT_FALSE(watch.TakeNews());
  const TNameOwner a11yBus(bus.Address(), "org.a11y.Bus");
  EXPECT_TRUE(NewsCame(watch, false));
}

TEST(A11yBusWatch, WatchesNothingWhereNoBusAnswers) {
  const TScratchFolder scratch("danse-a11y");
  const TFakeBus quiet(scratch.Path() / "quiet", true);
  for (const std::string& address : {std::string(), "unix:path=" + (scratch.Path() / "nobody").string(), quiet.Address()}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(TA11yBusWatch(address, 300).Watching());
  }
}

// Lowers the process's descriptor limit until exactly free descriptors are left.
void LeaveFreeDescriptors(int free) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  for (rlim_t current = 1; current <= limit.rlim_max && current < 4096; ++current) {
    rlimit lowered = limit;
    lowered.rlim_cur = current;
    if (setrlimit(RLIMIT_NOFILE, &lowered) == 0 && FreeDescriptors(free + 1) == free) return;
  }
  std::fprintf(stderr, "cannot leave %d descriptors free\n", free);
  std::_Exit(2);
}

// The bridge starts only with all the descriptors it needs free (11 the first
// time): one fewer, and it says so once however often it is asked again, as
// when a second accessibility bus comes.
TEST(A11yBridgeDescriptors, StartsWithExactlyEnoughAndSaysOnceWhenShort) {
  const TScratchFolder scratch("danse-a11y");
  const std::string nowhere = "unix:path=" + (scratch.Path() / "nobody").string();
  const char* const shortLine =
      "^no accessibility bridge, screen readers will not see this program: "
      "too many open files: 10 descriptors free, 11 needed \\(ulimit -n [0-9]+\\)\n$";
  const struct {
    const char* What;
    int Free;
    int Tries;
    const char* Said;
  } cases[] = {
      {"exactly as many as needed", 11, 1, "^$"},
      {"one fewer", 10, 1, shortLine},
      {"one fewer, asked three times", 10, 3, shortLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EXIT(
        {
          // No bus to find: only the descriptors decide what is said.
          unsetenv("NO_AT_BRIDGE");
          unsetenv("AT_SPI_BUS_ADDRESS");
          setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
          PrepareA11y("danse");
          LeaveFreeDescriptors(c.Free);
          for (int i = 0; i < c.Tries; ++i) StartA11yBridge();
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), c.Said);
  }
}

// A session bus stopped when the program starts (a dbus-daemon sent
// SIGSTOP) is sent away from libdbus's callers, and watched: its first
// answer, once it is continued, is news, as a bus that comes later is.
TEST(A11yBusWatch, AStoppedSessionBusIsNewsWhenItAnswersAgain) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0) GTEST_SKIP() << "no dbus-daemon";
  const TScratchFolder scratch("danse-a11y");
  const TBareBus bus(scratch.Path());
  ASSERT_FALSE(bus.Address().empty());
  TEnvironment session("DBUS_SESSION_BUS_ADDRESS");
  TEnvironment disabled("NO_AT_BRIDGE");
  disabled.Set(std::nullopt);
  session.Set(bus.Address());
  ASSERT_EQ(kill(bus.Pid(), SIGSTOP), 0);
  struct TContinue {
    pid_t Pid;
    ~TContinue() { kill(Pid, SIGCONT); }
  } continueAtEnd{bus.Pid()};
  GuardSessionBus();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
  const std::unique_ptr<TA11yBusWatch> watch = WatchForA11yBus();
  ASSERT_TRUE(watch && watch->Watching()) << "no watch for the stopped bus";
  for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_FALSE(watch->TakeNews()) << "news from a bus still stopped";
  ASSERT_EQ(kill(bus.Pid(), SIGCONT), 0);
  EXPECT_TRUE(NewsCame(*watch)) << "no news once the bus answered";
  // Watching it now as any session bus: the accessibility bus's name is news.
  const TNameOwner a11yBus(bus.Address(), "org.a11y.Bus");
  EXPECT_TRUE(NewsCame(*watch)) << "the accessibility bus came";
}

}  // namespace
