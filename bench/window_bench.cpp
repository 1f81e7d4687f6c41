// The SDL window's costs under a real display (run under Xvfb): start-up to
// the first painted window, and one present of a 700 x 500 rectangle.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_window.h"
#include "tests/support/main_window_params.h"

namespace {

using testsupport::MainWindowParams;

TButtonParams ButtonParams() {
  TButtonParams params;
  params.Bounds = {16, 8, 113, 41};
  params.Caption = "Danses";
  return params;
}

bool HaveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return true;
  state.SkipWithError("needs an X display (run under Xvfb)");
  return false;
}

// SDL and fonts started, the window made, placed, mapped and painted.
void BM_StartUpToFirstPaint(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  for (auto _ : state) {
    TSdlBackend backend;
    auto window = backend.OpenWindow(MainWindowParams());
    auto button = window->AddButton(ButtonParams());
    button->SetFocus();
    window->Show();
    benchmark::DoNotOptimize(window->ClientSurface().Pixels);
  }
}
BENCHMARK(BM_StartUpToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// What each frame of a dance costs beyond its drawing.
void BM_Present700x500(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  TSdlBackend backend;
  TWindowParams params = MainWindowParams();
  params.Width = 760;
  params.Height = 580;
  auto window = backend.OpenWindow(params);
  window->Show();
  std::uint32_t shade = 0;
  for (auto _ : state) {
    // A changing picture, so nothing can be skipped as unchanged.
    const TSurface surface = window->ClientSurface();
    surface.Row(250)[350] = ++shade;
    window->Present({0, 0, 700, 500});
  }
}
BENCHMARK(BM_Present700x500)->Unit(benchmark::kMicrosecond);

}  // namespace
