// StretchDraw of a 700x500 frame on a 1920x1080 surface, beside SDL's and
// pixman's nearest-neighbour scalers and the floor: a plain row-by-row copy.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics/canvas.h"

namespace {

constexpr int SurfaceWidth = 1920;
constexpr int SurfaceHeight = 1080;
constexpr TRect Frame{100, 100, 800, 600};
constexpr int FrameWidth = Frame.Right - Frame.Left;
constexpr int FrameHeight = Frame.Bottom - Frame.Top;

// The benchmark argument names the picture: 1000x1000, 256x256 or 4000x3000.
int PictureHeight(int width) { return width == 4000 ? 3000 : width; }

TBitmap MakePicture(int width, int height) {
  TBitmap picture;
  picture.SetSize(width, height);
  std::uint32_t v = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.ScanLine(y)[x] = (v = v * 1664525u + 1013904223u) >> 8;
  return picture;
}

struct TBench {
  explicit TBench(const benchmark::State& state)
      : picture(MakePicture(static_cast<int>(state.range(0)), PictureHeight(static_cast<int>(state.range(0))))),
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

// The least any drawing of the frame costs: its pixels copied row by row.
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

}  // namespace

BENCHMARK(BM_StretchDraw)->Arg(1000)->Arg(256)->Arg(4000);
BENCHMARK(BM_StretchSDL)->Arg(1000)->Arg(256)->Arg(4000);
BENCHMARK(BM_StretchPixman)->Arg(1000)->Arg(256)->Arg(4000);
BENCHMARK(BM_StretchFloor)->Arg(1000)->Arg(256)->Arg(4000);
