// The arithmetic of a whole dance, for scale against the drawing and the pause.
#include <benchmark/benchmark.h>

#include "dance/choreography.h"
#include "platform/basics/random.h"

static void BM_WholeChoreography(benchmark::State& state) {
  TChoreography choreography;
  for (auto _ : state) {
    choreography.Reset();
    for (int i = 0; i < TChoreography::FrameCount; ++i) benchmark::DoNotOptimize(choreography.NextFrame(Random));
  }
}
BENCHMARK(BM_WholeChoreography);
