// The pause against a bare register loop, and one frame's work beside it.
#include <benchmark/benchmark.h>

#include <vector>

#include "dance/choreography.h"
#include "dance/pause.h"
#include "platform/basics/random.h"
#include "platform/graphics/canvas.h"
#include "tests/support/pattern.h"

static void BM_Pause(benchmark::State& state) {
  for (auto _ : state) Pause(PauseCount);
  state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(PauseCount) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Pause)->Unit(benchmark::kMillisecond);

// What the pause should cost: the counter in a register, one step a cycle.
static void BM_PauseReference(benchmark::State& state) {
  for (auto _ : state) {
    for (std::int64_t step = PauseCount; step > 0; --step) asm volatile("" : "+r"(step));
  }
  state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(PauseCount) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PauseReference)->Unit(benchmark::kMillisecond);

// One frame besides its pause: the next rectangle and a stretch of the
// sample-sized picture (300 x 400) into it on a desktop-sized surface, on a
// screen of the argument's density (a 2x desktop has 3840 x 2160 pixels).
static void BM_FrameWork(benchmark::State& state) {
  const TBitmap picture = testsupport::PatternPicture(300, 400);
  const TDensity density(static_cast<int>(state.range(0)), TDensity::LayoutPixelsPerInch);
  const int width = density.Scale(1920);
  const int height = density.Scale(1080);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  TCanvas canvas;
  canvas.SetSurface({pixels.data(), width, height, std::ptrdiff_t{width} * 4});
  canvas.SetDensity(density);
  TChoreography choreography;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % TChoreography::FrameCount == 0) choreography.Reset();
    canvas.StretchDraw(choreography.NextFrame(Random), picture);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameWork)->ArgName("ppi")->Arg(96)->Arg(144)->Arg(192)->Unit(benchmark::kMicrosecond);
