// StretchDraw of a 700x500 frame on a 1920x1080 surface, beside SDL's and
// pixman's nearest-neighbour scalers and two floors: the frame's bytes copied,
// and the least memory traffic any exact point-sampling stretch makes.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/scaled_copy_kernels.h"
#include "tests/support/pattern.h"

namespace {

constexpr int SurfaceWidth = 1920;
constexpr int SurfaceHeight = 1080;
constexpr TRect Frame{100, 100, 800, 600};
constexpr int FrameWidth = static_cast<int>(Frame.Width());
constexpr int FrameHeight = static_cast<int>(Frame.Height());

// The benchmark argument names the picture: 1000x1000, 256x256 or 4000x3000.
TBitmap Picture(int width) { return testsupport::PatternPicture(width, width == 4000 ? 3000 : width); }

struct TBench {
  explicit TBench(const benchmark::State& state)
      : picture(Picture(static_cast<int>(state.range(0)))),
        pixels(static_cast<std::size_t>(SurfaceWidth) * SurfaceHeight) {}

  TSurface Surface() { return {pixels.data(), SurfaceWidth, SurfaceHeight, SurfaceWidth * 4}; }

  TBitmap picture;
  std::vector<std::uint32_t> pixels;
};

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}

void BM_StretchDraw(benchmark::State& state) {
  TBench b(state);
  TCanvas canvas;
  canvas.SetSurface(b.Surface());
  for (auto _ : state) {
    canvas.StretchDraw(Frame, b.picture);
    benchmark::ClobberMemory();
  }
  Finish(state);
}

// The same on one forced row-kernel set, to compare the sets.
void BM_StretchDrawOn(benchmark::State& state, TCopyPath path) {
  ForceCopyPath(path);
  BM_StretchDraw(state);
  UnforceCopyPath();
}

void BM_StretchSDL(benchmark::State& state) {
  TBench b(state);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(b.picture.ScanLine(0), b.picture.Width(), b.picture.Height(),
                                                        32, b.picture.Width() * 4, SDL_PIXELFORMAT_XRGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(b.pixels.data(), SurfaceWidth, SurfaceHeight, 32,
                                                        SurfaceWidth * 4, SDL_PIXELFORMAT_XRGB8888);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_Rect rect{Frame.Left, Frame.Top, FrameWidth, FrameHeight};
  for (auto _ : state) {
    SDL_Rect clipped = rect;  // SDL_BlitScaled writes the clipped rectangle back
    if (SDL_BlitScaled(src, nullptr, dst, &clipped) != 0) state.SkipWithError(SDL_GetError());
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(dst);
  SDL_FreeSurface(src);
  Finish(state);
}

void BM_StretchPixman(benchmark::State& state) {
  TBench b(state);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, b.picture.Width(), b.picture.Height(),
                                                 b.picture.ScanLine(0), b.picture.Width() * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, SurfaceWidth, SurfaceHeight, b.pixels.data(), SurfaceWidth * 4);
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(b.picture.Width()) / FrameWidth),
                              pixman_double_to_fixed(double(b.picture.Height()) / FrameHeight));
  pixman_image_set_transform(src, &scale);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, Frame.Left, Frame.Top, FrameWidth,
                             FrameHeight);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(dst);
  pixman_image_unref(src);
  Finish(state);
}

// The least any drawing of the frame costs when its pixels are at hand: the
// frame's 1.4 MB copied row by row from a buffer of its size. It stands for
// writing the destination, whatever the picture's size.
void BM_StretchFloor(benchmark::State& state) {
  TBench b(state);
  const std::vector<std::uint32_t> frame(static_cast<std::size_t>(FrameWidth) * FrameHeight, 0x00123456);
  const TSurface surface = b.Surface();
  for (auto _ : state) {
    for (int y = 0; y < FrameHeight; ++y)
      std::memcpy(surface.Row(Frame.Top + y) + Frame.Left, &frame[static_cast<std::size_t>(y) * FrameWidth],
                  FrameWidth * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
  Finish(state);
}

// The source index that destination index k of destSize shows, by centre sampling.
int SourceIndex(int k, int srcSize, int destSize) {
  return static_cast<int>((2 * std::int64_t{k} + 1) * srcSize / (2 * std::int64_t{destSize}));
}

constexpr int LineBytes = 64;
// Destination pixels in one step of the touch floor: one 64-byte line's worth.
constexpr int StepPixels = LineBytes / 4;
constexpr int Steps = (FrameWidth + StepPixels - 1) / StepPixels;

// Where the samples of one source row fall: for each of the 16 places a row
// can start within a 64-byte line, the offsets (from the line holding the
// row's start) of the lines that hold a sample, in the order the samples
// first reach them, and how many of them the first s + 1 steps reach.
struct TTouchPlace {
  std::vector<std::ptrdiff_t> lines;
  std::array<std::size_t, Steps + 1> reached{};  // reached[s] lines before step s
};

std::array<TTouchPlace, LineBytes / 4> TouchPlaces(int pictureWidth) {
  std::array<TTouchPlace, LineBytes / 4> places;
  for (int start = 0; start < LineBytes / 4; ++start) {
    TTouchPlace& place = places[start];
    for (int k = 0; k < FrameWidth; ++k) {
      const std::ptrdiff_t line = (4 * (start + SourceIndex(k, pictureWidth, FrameWidth))) / LineBytes * LineBytes;
      if (place.lines.empty() || place.lines.back() != line) place.lines.push_back(line);
      place.reached[k / StepPixels + 1] = place.lines.size();
    }
  }
  return places;
}

// One source row as the touch floor reads it: the start of the line holding
// its first pixel and where its samples fall from there.
struct TTouchRow {
  const std::uint8_t* first;
  const TTouchPlace* place;
};

// Up to four distinct source rows and the destination rows showing them.
struct TTouchBatch {
  std::vector<TTouchRow> sources;
  std::vector<std::uint32_t*> destinations;
};

std::vector<TTouchBatch> TouchBatches(const TBitmap& picture, const TSurface& surface,
                                      const std::array<TTouchPlace, LineBytes / 4>& places) {
  std::vector<TTouchBatch> batches;
  const std::uint32_t* previous = nullptr;
  for (int i = 0; i < FrameHeight; ++i) {
    const std::uint32_t* row = picture.ScanLine(SourceIndex(i, picture.Height(), FrameHeight));
    if (row != previous) {
      if (batches.empty() || batches.back().sources.size() == 4) batches.emplace_back();
      const auto address = reinterpret_cast<std::uintptr_t>(row);
      batches.back().sources.push_back(
          {reinterpret_cast<const std::uint8_t*>(row) - address % LineBytes, &places[address % LineBytes / 4]});
      previous = row;
    }
    batches.back().destinations.push_back(surface.Row(Frame.Top + i) + Frame.Left);
  }
  return batches;
}

// The least memory traffic any exact point-sampling stretch makes: one byte
// read from every 64-byte line of every sampled source row that a sample
// falls in (a row shown twice is read once), and every destination pixel
// written once. At 4000x3000 that is 8 MB read a frame, where
// BM_StretchFloor moves 1.4 MB. The traffic is laid out the way that ran
// fastest here, as StretchDraw lays out its own: four distinct source rows
// at a time, walked across in steps of one destination line, each step's
// reads beside its writes. What is read does not feed what is written, so
// no store waits on a read: this stands for the traffic alone, no work.
void BM_StretchTouchFloor(benchmark::State& state) {
  TBench b(state);
  const auto places = TouchPlaces(b.picture.Width());
  const std::vector<TTouchBatch> batches = TouchBatches(b.picture, b.Surface(), places);
  constexpr int LastStep = Steps - 1;
  constexpr int LastCount = FrameWidth - LastStep * StepPixels;
  for (auto _ : state) {
    std::uint8_t seen = 0;
    for (const TTouchBatch& batch : batches) {
      for (int s = 0; s < Steps; ++s) {
        for (const TTouchRow& row : batch.sources)
          for (std::size_t i = row.place->reached[s]; i < row.place->reached[s + 1]; ++i)
            seen ^= row.first[row.place->lines[i]];
        const int left = s * StepPixels;
        for (std::uint32_t* destination : batch.destinations) {
          if (s < LastStep)
            std::fill_n(destination + left, StepPixels, 0x00123456u);
          else
            std::fill_n(destination + left, LastCount, 0x00123456u);
        }
      }
    }
    benchmark::DoNotOptimize(seen);
    benchmark::ClobberMemory();
  }
  Finish(state);
}

}  // namespace

BENCHMARK(BM_StretchDraw)->Arg(1000)->Arg(256)->Arg(4000);
BENCHMARK(BM_StretchSDL)->Arg(1000)->Arg(256)->Arg(4000);
BENCHMARK(BM_StretchPixman)->Arg(1000)->Arg(256)->Arg(4000);
BENCHMARK(BM_StretchFloor)->Arg(1000)->Arg(256)->Arg(4000);
BENCHMARK(BM_StretchTouchFloor)->Arg(1000)->Arg(256)->Arg(4000);

namespace {

const bool Registered = [] {
  const std::pair<TCopyPath, const char*> paths[] = {
      {cpScalar, "Scalar"}, {cpSse2, "Sse2"}, {cpAvx2, "Avx2"}};
  for (const auto& [path, name] : paths)
    if (CopyPathAvailable(path))
      benchmark::RegisterBenchmark((std::string("BM_StretchDraw") + name).c_str(), BM_StretchDrawOn, path)
          ->Arg(1000)
          ->Arg(256)
          ->Arg(4000);
  return true;
}();

}  // namespace
