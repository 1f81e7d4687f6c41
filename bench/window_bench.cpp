// The SDL window's costs under a real display (run under Xvfb, or a Wayland
// compositor with SDL_VIDEODRIVER=wayland): a window made to its first paint,
// one present of a 700 x 500 rectangle, and a dance's frame on the main form
// at 1x, 1.5x and 2x, beside the pause it follows. One backend serves them
// all for the whole run: a backend's end quits SDL, and with it every other
// backend's windows, so each figure would depend on what ran before it. The
// program's own start, SDL's included, is timed from outside
// (startup_bench.cpp, beside_bare_sdl_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "dance/choreography.h"
#include "dance/pause.h"
#include "platform/basics/random.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_window.h"
#include "tests/support/main_window_params.h"
#include "tests/support/pattern.h"
#include "tests/support/sdl_backend_at.h"

namespace {

using testsupport::MainWindowParams;

TButtonParams ButtonParams() {
  TButtonParams params;
  params.Bounds = {16, 8, 113, 41};
  params.Caption = "Danses";
  return params;
}

bool HaveDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
  state.SkipWithError("needs a display (run under Xvfb)");
  return false;
}

// The run's one backend, at the density asked for the windows opened next.
testsupport::TSdlBackendAt& BackendAt(int pixelsPerInch) {
  static testsupport::TSdlBackendAt* backend = [] {
    auto made = std::make_unique<testsupport::TSdlBackendAt>(96);
    testsupport::TSdlBackendAt* kept = made.get();
    Application.Initialize(std::move(made));
    return kept;
  }();
  backend->SetPixelsPerInch(pixelsPerInch);
  return *backend;
}

// The main window made, its button added and focused, mapped and painted.
void BM_WindowToFirstPaint(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  TBackend& backend = BackendAt(96);
  for (auto _ : state) {
    auto window = backend.OpenWindow(MainWindowParams());
    auto button = window->AddButton(ButtonParams());
    button->SetFocus();
    window->Show();
    benchmark::DoNotOptimize(window->ClientSurface().Pixels);
  }
}
BENCHMARK(BM_WindowToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// What each frame of a dance costs beyond its drawing.
void BM_Present700x500(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  TWindowParams params = MainWindowParams();
  params.Width = 760;
  params.Height = 580;
  auto window = BackendAt(96).OpenWindow(params);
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

// Frames of a dance on the main form on a screen of the argument's density:
// the next rectangle, the sample-sized picture stretched into it at the
// screen's pixels (four times as many at 2x) and put on screen; with the
// pause before each when paced, as a dance does it.
void DanceFrames(benchmark::State& state, bool paced) {
  if (!HaveDisplay(state)) return;
  BackendAt(static_cast<int>(state.range(0)));
  TForm form;
  TButton button1(form);
  ReadForm1Layout(form, button1);
  form.Show();
  Application.ProcessMessages();
  const TBitmap picture = testsupport::PatternPicture(300, 400);
  TChoreography choreography;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % TChoreography::FrameCount == 0) choreography.Reset();
    const TRect rect = choreography.NextFrame(Random);
    if (paced) Pause(PauseCount);
    form.Canvas.StretchDraw(rect, picture);
  }
  state.counters["pixels"] = form.Canvas.Surface().Width * form.Canvas.Surface().Height;
}

// A frame's own cost, frames one after another: the drawing, and the
// present for as long as the screen takes it (a compositor that is slower
// than the frames come holds them back here, as a dance's pauses would not).
void BM_DanceFrame(benchmark::State& state) { DanceFrames(state, false); }
BENCHMARK(BM_DanceFrame)->ArgName("ppi")->Arg(96)->Arg(144)->Arg(192)->Unit(benchmark::kMicrosecond);

// A dance's step, its pause and its frame: over BM_Pause of the same run it
// is a dance's length over its 400 pauses.
void BM_DanceStep(benchmark::State& state) { DanceFrames(state, true); }
BENCHMARK(BM_DanceStep)->ArgName("ppi")->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond);

}  // namespace
