// The real program's start-up, from fork to its window "Vue" mapped, in each
// kind of session it may meet: no session bus, a bus without the
// accessibility service, a stale bus address, a stopped bus, NO_AT_BRIDGE=1
// and a full accessibility bus. Needs an X display (run under Xvfb) and
// dbus-daemon; the "printed" counter is what the program wrote meanwhile,
// "launchers_left" the bus launchers (dbus-launch) of this display still
// running afterwards, which the program must never start.
// DANSE_STARTUP_PROGRAM names another build of the program to time instead.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_bus.h"
#include "bench/outside_view.h"
#include "tests/support/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum TSession { seNoBus, seBusWithoutA11y, seStaleAddress, seStoppedBus, seNoAtBridge, seA11yBus };

// The session's folder: its runtime folder, the bus sockets, and the
// program's working folder.
class TSessionFolder : public testsupport::TScratchFolder {
 public:
  TSessionFolder() : TScratchFolder("danse-startup") {
    fs::create_directories(Path() / "runtime");
    fs::create_directories(Path() / "work");
  }
};

// The program's environment, "NAME=value" each: ours, with the session's
// bus variables in place of whatever we run in.
std::vector<std::string> SessionEnvironment(TSession session, const TSessionFolder& folder,
                                            std::vector<std::unique_ptr<TBenchBus>>& buses) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (name != "DBUS_SESSION_BUS_ADDRESS" && name != "AT_SPI_BUS_ADDRESS" && name != "NO_AT_BRIDGE" &&
        name != "XDG_RUNTIME_DIR")
      env.push_back(text);
  }
  env.push_back("XDG_RUNTIME_DIR=" + (folder.Path() / "runtime").string());
  switch (session) {
    case seNoBus:
      break;
    case seStaleAddress:
      env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder.Path() / "gone").string());
      break;
    case seBusWithoutA11y:
    case seStoppedBus:
    case seA11yBus:
    case seNoAtBridge:
      const bool bare = session == seBusWithoutA11y || session == seStoppedBus;
      buses.push_back(std::make_unique<TBenchBus>(bare ? folder.Path() : fs::path{}));
      env.push_back("DBUS_SESSION_BUS_ADDRESS=" + buses.back()->Address);
      if (session == seStoppedBus) kill(buses.back()->Pid, SIGSTOP);
      if (session == seNoAtBridge) env.emplace_back("NO_AT_BRIDGE=1");
      break;
  }
  return env;
}

// The dbus-launch processes started for this display: they carry its DISPLAY.
int LaunchersOfThisDisplay() {
  const std::string display = std::string("DISPLAY=") + std::getenv("DISPLAY");
  int count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name != "dbus-launch") continue;
    std::ifstream variables(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(variables, variable, '\0');) count += variable == display;
  }
  return count;
}

void BM_ProgramStartUp(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("needs an X display (run under Xvfb)");
  if (std::system("command -v dbus-daemon >/dev/null") != 0) return state.SkipWithError("needs dbus-daemon");
  const auto session = static_cast<TSession>(state.range(0));
  const TSessionFolder folder;
  std::vector<std::unique_ptr<TBenchBus>> buses;
  std::vector<std::string> envText = SessionEnvironment(session, folder, buses);
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  Display* display = XOpenDisplay(nullptr);
  if (!display) return state.SkipWithError("cannot open the display");
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  const char* program = std::getenv("DANSE_STARTUP_PROGRAM") ? std::getenv("DANSE_STARTUP_PROGRAM") : DANSE_PROGRAM;
  const fs::path output = folder.Path() / "printed";
  std::size_t printed = 0;
  const int launchersBefore = LaunchersOfThisDisplay();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(out, 1);
      dup2(out, 2);
      if (chdir((folder.Path() / "work").c_str()) != 0) _exit(126);
      char* argv[] = {const_cast<char*>(program), nullptr};
      execve(program, argv, envp.data());
      _exit(127);
    }
    XEvent event;
    for (;;) {
      XNextEvent(display, &event);
      if (event.type == MapNotify && outside::IsVue(display, event.xmap.window)) break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  XCloseDisplay(display);
  std::error_code error;
  printed = fs::exists(output) ? fs::file_size(output, error) : 0;
  state.counters["printed"] = static_cast<double>(printed);
  state.counters["launchers_left"] = LaunchersOfThisDisplay() - launchersBefore;
}
BENCHMARK(BM_ProgramStartUp)
    ->ArgName("session")
    ->DenseRange(seNoBus, seA11yBus)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
