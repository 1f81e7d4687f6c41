// A whole dance natively on Wayland at 2x, timed from outside, beside its
// 400 pauses timed here in the same rounds: headless mutter at scale 2, danse
// on it, Return pressed as a person's keyboard does, and the dance read from
// the program's protocol log, from the press it heard to the last frame it
// sent (bench/wayland_dance.py). Rounds alternate which comes first, so a
// change in the machine's load falls on both alike.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
  // With programCpu (>= 0), the program on that processor and the session on the others.
  TWaylandDances(const std::string& out, int programCpu) {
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
      // Another build of the program may be named, to set two builds side by side.
      const char* program = std::getenv("DANSE_PROGRAM");
      const std::string cpu = std::to_string(programCpu);
      std::vector<const char*> argv = {"python3", WAYLAND_DANCE_HELPER, "serve", "--program",
                                       program ? program : DANSE_PROGRAM, "--picture", DANSE_PICTURE, "--out",
                                       out.c_str()};
      if (programCpu >= 0) argv.insert(argv.end(), {"--program-cpu", cpu.c_str()});
      argv.push_back(nullptr);
      execv("/usr/bin/python3", const_cast<char* const*>(argv.data()));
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

// The ms this thread has waited, ready to run, for a processor another held.
double RunDelayMs() {
  std::ifstream schedstat("/proc/thread-self/schedstat");
  double onCpuNs = 0;
  double waitedNs = 0;
  schedstat >> onCpuNs >> waitedNs;
  return waitedNs / 1e6;
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct TPauses {
  double Ms;       // from the first to the last, on the wall
  double CpuMs;    // this thread's processor time meanwhile
  double ReadyMs;  // its wait for a processor meanwhile
};

// A dance's pauses, one after another on this thread.
TPauses TimePauses() {
  const double cpuBefore = ThreadCpuMs();
  const double readyBefore = RunDelayMs();
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < TChoreography::FrameCount; ++frame) Pause(PauseCount);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {ms, ThreadCpuMs() - cpuBefore, RunDelayMs() - readyBefore};
}

// Where the compositor runs: on the processors the program has too, or on
// others, as a compositor whose drawing is a graphics card's takes nothing
// from the program (headless mutter draws with Mesa's software renderer, a
// thread a processor).
enum TCompositor { coSharesCpus, coOwnCpus };

// This thread on one processor for as long as this lives; Cpu is -1 when
// there is no other left for the compositor.
class TOnOneCpu {
 public:
  TOnOneCpu() {
    if (sched_getaffinity(0, sizeof before_, &before_) != 0 || CPU_COUNT(&before_) < 2) return;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
      if (CPU_ISSET(cpu, &before_)) {
        Cpu = cpu;
        break;
      }
  }
  void Enter() const {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(Cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~TOnOneCpu() {
    if (Cpu >= 0) sched_setaffinity(0, sizeof before_, &before_);
  }
  TOnOneCpu(const TOnOneCpu&) = delete;
  TOnOneCpu& operator=(const TOnOneCpu&) = delete;

  int Cpu = -1;

 private:
  cpu_set_t before_{};
};

void BM_WaylandDanceAt2x(benchmark::State& state) {
  const auto compositor = static_cast<TCompositor>(state.range(0));
  const TOnOneCpu programCpu;
  if (compositor == coOwnCpus && programCpu.Cpu < 0) return state.SkipWithError("needs two processors or more");
  const testsupport::TScratchFolder folder("wd");
  // The helper and what it starts keep this thread's processors; the pauses then share the program's.
  TWaylandDances dances(folder.Path().string(), compositor == coOwnCpus ? programCpu.Cpu : -1);
  if (compositor == coOwnCpus) programCpu.Enter();
  const std::string ready = dances.Answer();
  if (ready.rfind("skip ", 0) == 0) return state.SkipWithError(ready.substr(5).c_str());
  if (ready != "ready")
    return state.SkipWithError(("the Wayland session did not start; see " + (folder / "helper.log").string() +
                                " (removed at the end)")
                                   .c_str());
  std::vector<double> danceMs;
  std::vector<double> pausesMs;
  std::vector<double> pausesCpuMs;
  std::vector<double> pausesReadyMs;
  std::vector<double> frames;
  std::vector<double> programCpuMs;
  std::vector<double> compositorCpuMs;
  std::vector<double> runDelayMs;
  std::vector<double> blockedMs;
  const auto timePauses = [&] {
    const TPauses pauses = TimePauses();
    pausesMs.push_back(pauses.Ms);
    pausesCpuMs.push_back(pauses.CpuMs);
    pausesReadyMs.push_back(pauses.ReadyMs);
  };
  int round = 0;
  for (auto _ : state) {
    const bool dancesFirst = round++ % 2 == 0;
    if (!dancesFirst) timePauses();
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
    // Neither running nor ready to: waiting, for a buffer the compositor still holds.
    blockedMs.push_back(ms - programCpu - runDelay);
    if (dancesFirst) timePauses();
    state.SetIterationTime(ms / 1e3);
  }
  const double dance = Median(danceMs);
  const double pauses = Median(pausesMs);
  state.counters["dance_ms"] = dance;
  state.counters["pauses_ms"] = pauses;
  // Each dance over the pauses of its own round, next to it in time: a load that comes and goes
  // between rounds does not set one round's dance against another's pauses.
  std::vector<double> ratios;
  for (std::size_t i = 0; i < danceMs.size() && i < pausesMs.size(); ++i) ratios.push_back(danceMs[i] / pausesMs[i]);
  state.counters["ratio"] = Median(ratios);
  // What a frame costs beyond its pause.
  state.counters["frame_extra_ms"] = (dance - pauses) / TChoreography::FrameCount;
  state.counters["frames"] = Median(frames);
  // Where the time went, from the press to the program's end: the program's processor time
  // (its pauses, frames and exit), its wait for a processor another process held, and the
  // compositor's processor time.
  // The same of the pauses alone; over them, the dance's processor time is what the
  // program's own work costs, whatever else the machine runs.
  state.counters["danse_cpu_ms"] = Median(programCpuMs);
  state.counters["danse_ready_ms"] = Median(runDelayMs);
  state.counters["danse_waits_ms"] = Median(blockedMs);
  state.counters["mutter_cpu_ms"] = Median(compositorCpuMs);
  state.counters["pauses_cpu_ms"] = Median(pausesCpuMs);
  state.counters["pauses_ready_ms"] = Median(pausesReadyMs);
  state.counters["cpu_ratio"] = Median(programCpuMs) / Median(pausesCpuMs);
}
BENCHMARK(BM_WaylandDanceAt2x)
    ->ArgName("compositor")
    ->Arg(coSharesCpus)
    ->Arg(coOwnCpus)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

}  // namespace
