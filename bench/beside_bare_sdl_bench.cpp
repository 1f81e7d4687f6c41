// danse's start beside a bare SDL2 window's (bench/peer/bare_sdl_window.cpp),
// both watched from outside on the benchmark's own Xvfb, in rounds whose
// order alternates: from fork to the window's pixels settled, and, once the
// program is back in its loop waiting for input, its resident size and the
// libraries it maps. Each
// prints danse ÷ the bare window; the session is bare (no session bus) or a
// desktop's (a session bus that starts the accessibility bus).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_bus.h"
#include "bench/outside_view.h"
#include "tests/support/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum TSession { seNoBus, seA11yBus };

// Ours, with the private display, a runtime folder of the session's and its bus.
std::vector<std::string> Environment(const fs::path& runtime, const std::string& busAddress) {
  static const char* const Replaced[] = {"DISPLAY",     "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",         "XDG_RUNTIME_DIR",
                                         "NO_AT_BRIDGE", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"};
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (std::none_of(std::begin(Replaced), std::end(Replaced), [&](const char* r) { return name == r; }))
      env.push_back(text);
  }
  env.push_back("DISPLAY=" + outside::TPrivateDisplay::Instance().Name());
  env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
  if (!busAddress.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
  return env;
}

struct TProgram {
  const char* Name;
  std::string Path;
  outside::TPixels Settled;  // its picture once it rests
  std::vector<double> Seconds;
  std::vector<double> ResidentKb;
  std::vector<double> Libraries;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One start to rest, outside the timed rounds: the picture it settles on
// (two reads alike once it waits for input), the disk cache and the session's
// services warmed for both alike.
bool LearnSettledPicture(TProgram& program, const std::string& folder, const std::vector<std::string>& env) {
  outside::TStartedProgram started(program.Path, folder, env);
  if (!started.WaitForWindow() || !started.WaitUntilResting()) return false;
  for (outside::TPixels before = started.Pixels();;) {
    outside::TPixels now = started.Pixels();
    if (now.empty()) return false;
    if (now == before) {
      program.Settled = std::move(now);
      break;
    }
    before = std::move(now);
  }
  // Its picture once more from its loop: what a start-up step still under
  // way would have changed is in it.
  return started.WaitUntilBackInItsLoop(program.Settled);
}

// One timed start: fork to settled pixels; then, at rest, its memory.
bool StartOnce(TProgram& program, const std::string& folder, const std::vector<std::string>& env) {
  outside::TStartedProgram started(program.Path, folder, env);
  if (!started.WaitForWindow() || !started.WaitForPixels(program.Settled)) return false;
  program.Seconds.push_back(started.Elapsed());
  if (!started.WaitUntilBackInItsLoop(program.Settled)) return false;
  program.ResidentKb.push_back(static_cast<double>(started.ResidentKb()));
  program.Libraries.push_back(started.LibrariesMapped());
  return true;
}

void BM_StartBesideBareSdl(benchmark::State& state) {
  if (!outside::TPrivateDisplay::Instance().Up()) return state.SkipWithError("Xvfb did not start");
  const auto session = static_cast<TSession>(state.range(0));
  if (session == seA11yBus && std::system("command -v dbus-daemon >/dev/null") != 0)
    return state.SkipWithError("needs dbus-daemon");
  const testsupport::TScratchFolder folder("danse-beside-sdl");
  fs::create_directories(folder / "runtime");
  fs::permissions(folder / "runtime", fs::perms::owner_all);
  fs::create_directories(folder / "work");
  std::unique_ptr<TBenchBus> bus;
  if (session == seA11yBus) bus = std::make_unique<TBenchBus>();
  const std::vector<std::string> env = Environment(folder / "runtime", bus ? bus->Address : "");
  const std::string work = (folder / "work").string();

  TProgram danse{"danse", DANSE_PROGRAM, {}, {}, {}, {}};
  TProgram bare{"sdl", BARE_SDL_WINDOW, {}, {}, {}, {}};
  for (TProgram* program : {&danse, &bare})
    if (!LearnSettledPicture(*program, work, env))
      return state.SkipWithError((std::string(program->Name) + " ended, or never settled, before its first timed start").c_str());

  int round = 0;
  for (auto _ : state) {
    TProgram* order[] = {&danse, &bare};
    if (round++ % 2) std::swap(order[0], order[1]);
    for (TProgram* program : order)
      if (!StartOnce(*program, work, env))
        return state.SkipWithError((std::string(program->Name) + " ended, or never settled").c_str());
    state.SetIterationTime(danse.Seconds.back());
  }
  const double danseMs = Median(danse.Seconds) * 1e3;
  const double bareMs = Median(bare.Seconds) * 1e3;
  state.counters["danse_ms"] = danseMs;
  state.counters["sdl_ms"] = bareMs;
  state.counters["paint_ratio"] = danseMs / bareMs;
  state.counters["danse_rss_MB"] = Median(danse.ResidentKb) / 1024;
  state.counters["sdl_rss_MB"] = Median(bare.ResidentKb) / 1024;
  state.counters["rss_ratio"] = Median(danse.ResidentKb) / Median(bare.ResidentKb);
  state.counters["danse_libs"] = Median(danse.Libraries);
  state.counters["sdl_libs"] = Median(bare.Libraries);
}
BENCHMARK(BM_StartBesideBareSdl)
    ->ArgName("session")
    ->Arg(seNoBus)
    ->Arg(seA11yBus)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
