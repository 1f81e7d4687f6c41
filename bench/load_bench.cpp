// LoadFromFile of 4000 x 3000 pictures beside SDL's and stb_image's readers
// and the floor: reading the file and writing the output once.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/bmp_samples.h"
#include "platform/graphics/bitmap.h"
#include "platform/files/read_whole_file.h"

namespace {

const char* const Kinds[] = {"rgb24", "pal8", "rgb32", "rle8"};

void BM_Load(benchmark::State& state, const std::string& kind) {
  const std::string path = BmpSamplePath(kind);
  for (auto _ : state) {
    TBitmap picture;
    picture.LoadFromFile(path);
    benchmark::DoNotOptimize(picture.ScanLine(0));
  }
}

void BM_LoadSDL(benchmark::State& state, const std::string& kind) {
  const std::string path = BmpSamplePath(kind);
  for (auto _ : state) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    benchmark::DoNotOptimize(converted->pixels);
    SDL_FreeSurface(converted);
    SDL_FreeSurface(loaded);
  }
}

void BM_LoadStb(benchmark::State& state, const std::string& kind) {
  const std::string path = BmpSamplePath(kind);
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
      state.SkipWithError(stbi_failure_reason());
      break;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

void BM_LoadFloor(benchmark::State& state, const std::string& kind) {
  const std::string path = BmpSamplePath(kind);
  const std::size_t count = std::size_t{SampleWidth} * SampleHeight;
  for (auto _ : state) {
    const TFileBytes file = ReadWholeFile(path);
    auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    std::fill_n(pixels.get(), count, file.Data[0]);
    benchmark::DoNotOptimize(pixels.get());
    benchmark::ClobberMemory();
  }
}

const bool Registered = [] {
  for (const char* kind : Kinds) {
    const std::string name(kind);
    benchmark::RegisterBenchmark(("BM_Load/" + name).c_str(), BM_Load, name)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LoadSDL/" + name).c_str(), BM_LoadSDL, name)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LoadStb/" + name).c_str(), BM_LoadStb, name)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LoadFloor/" + name).c_str(), BM_LoadFloor, name)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
