// A whole dance natively on Wayland at 2x, timed from outside, beside its
// 400 pauses timed here in the same rounds: headless mutter at scale 2, danse
// on it, Return pressed as a person's keyboard does, and the dance read from
// the program's protocol log, from the press it heard to the last frame it
// sent (bench/wayland_dance.py). Rounds alternate which comes first, so a
// change in the machine's load falls on both alike.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bench/median.h"
#include "dance/choreography.h"
#include "dance/pause.h"
#include "tests/support/scratch_folder.h"

namespace {

// The helper's session, for as long as this lives: one line said, one line answered.
class TWaylandDances {
 public:
  explicit TWaylandDances(const std::string& out) {
    // A helper that ended is an answer left empty, not this process ended by a write.
    signal(SIGPIPE, SIG_IGN);
    int toHelper[2];
    int fromHelper[2];
    if (pipe2(toHelper, O_CLOEXEC) != 0) return;
    if (pipe2(fromHelper, O_CLOEXEC) != 0) {
      close(toHelper[0]);
      close(toHelper[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toHelper[0], 0);
      dup2(fromHelper[1], 1);
      const int log = open((out + "/helper.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (log >= 0) dup2(log, 2);
      execl("/usr/bin/python3", "python3", WAYLAND_DANCE_HELPER, "serve", "--program", DANSE_PROGRAM, "--picture",
            DANSE_PICTURE, "--out", out.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toHelper[0]);
    close(fromHelper[1]);
    said_ = fdopen(toHelper[1], "w");
    answers_ = fdopen(fromHelper[0], "r");
  }

  // Its input closed, the helper ends the session and everything in it.
  ~TWaylandDances() {
    if (said_) std::fclose(said_);
    if (answers_) std::fclose(answers_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  TWaylandDances(const TWaylandDances&) = delete;
  TWaylandDances& operator=(const TWaylandDances&) = delete;

  // Its next line; empty when it ended.
  std::string Answer() {
    char line[1024] = {};
    if (!answers_ || !std::fgets(line, sizeof line, answers_)) return {};
    return std::string(line, std::strcspn(line, "\n"));
  }

  std::string Ask(const char* command) {
    if (!said_ || std::fprintf(said_, "%s\n", command) < 0 || std::fflush(said_) != 0) return {};
    return Answer();
  }

 private:
  pid_t pid_ = 0;
  FILE* said_ = nullptr;
  FILE* answers_ = nullptr;
};

// A dance's pauses, one after another on this thread, in milliseconds.
double TimePauses() {
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < TChoreography::FrameCount; ++frame) Pause(PauseCount);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_WaylandDanceAt2x(benchmark::State& state) {
  const testsupport::TScratchFolder folder("wd");
  TWaylandDances dances(folder.Path().string());
  const std::string ready = dances.Answer();
  if (ready.rfind("skip ", 0) == 0) return state.SkipWithError(ready.substr(5).c_str());
  if (ready != "ready")
    return state.SkipWithError(("the Wayland session did not start; see " + (folder / "helper.log").string() +
                                " (removed at the end)")
                                   .c_str());
  std::vector<double> danceMs;
  std::vector<double> pausesMs;
  std::vector<double> frames;
  std::vector<double> programCpuMs;
  std::vector<double> compositorCpuMs;
  std::vector<double> runDelayMs;
  int round = 0;
  for (auto _ : state) {
    const bool dancesFirst = round++ % 2 == 0;
    if (!dancesFirst) pausesMs.push_back(TimePauses());
    std::istringstream answer(dances.Ask("dance"));
    std::string word;
    double ms = 0;
    int committed = 0;
    double programCpu = 0;
    double compositorCpu = 0;
    double runDelay = 0;
    if (!(answer >> word >> ms >> committed >> programCpu >> compositorCpu >> runDelay) || word != "danced")
      return state.SkipWithError(answer.str().c_str());
    danceMs.push_back(ms);
    frames.push_back(committed);
    programCpuMs.push_back(programCpu);
    compositorCpuMs.push_back(compositorCpu);
    runDelayMs.push_back(runDelay);
    if (dancesFirst) pausesMs.push_back(TimePauses());
    state.SetIterationTime(ms / 1e3);
  }
  const double dance = Median(danceMs);
  const double pauses = Median(pausesMs);
  state.counters["dance_ms"] = dance;
  state.counters["pauses_ms"] = pauses;
  state.counters["ratio"] = dance / pauses;
  // What a frame costs beyond its pause.
  state.counters["frame_extra_ms"] = (dance - pauses) / TChoreography::FrameCount;
  state.counters["frames"] = Median(frames);
  // Where the time went, from the press to the program's end: the program's processor time
  // (its pauses, frames and exit), its wait for a processor another process held, and the
  // compositor's processor time.
  state.counters["danse_cpu_ms"] = Median(programCpuMs);
  state.counters["danse_ready_ms"] = Median(runDelayMs);
  state.counters["mutter_cpu_ms"] = Median(compositorCpuMs);
}
BENCHMARK(BM_WaylandDanceAt2x)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
