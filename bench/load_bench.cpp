// LoadFromFile of 4000 x 3000 pictures beside SDL's and stb_image's readers
// and two floors: the file read whole and the output written once, and the
// file read a chunk at a time as the reader does with the output written once
// (as 32-bit pixels, and for pal8 also as one byte a pixel).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/bmp_samples.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/read_whole_file.h"
#include "platform/files/file_reader.h"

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

// The file read into one buffer of its size, then the 48 MB output written
// once: what any reader holding the whole file costs at the least.
void BM_LoadFloor(benchmark::State& state, const std::string& kind) {
  const std::string path = BmpSamplePath(kind);
  const std::size_t count = std::size_t{SampleWidth} * SampleHeight;
  for (auto _ : state) {
    const testsupport::TFileBytes file = testsupport::ReadWholeFile(path);
    auto pixels = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    std::fill_n(pixels.get(), count, file.Data[0]);
    benchmark::DoNotOptimize(pixels.get());
    benchmark::ClobberMemory();
  }
}

// The reader's chunk (platform/graphics/bmp/byte_feed.cpp).
constexpr std::size_t ReaderChunkBytes = std::size_t{1} << 20;

// The least memory traffic of any reader that streams: the file read a
// chunk at a time through one reused buffer that stays in the cache, and
// each byte of the output written once, each chunk's share of the output
// just after it is read, as a decoder writes. The output is fresh memory
// each time, as a loaded picture's is, so its first touch is paid here too.
// It stands for reading and writing alone, no decoding. TPixel is what the
// output holds a pixel as: 0x00RRGGBB (BM_LoadTouchFloor, 48 MB), which is
// what the reader writes, or one palette index (BM_LoadIndexTouchFloor,
// 12 MB, pal8 only): the least an 8-bit picture could load in if it were
// kept as indices. glibc maps a 48 MB block afresh for every picture but
// reuses a freed 12 MB one, so the second floor is far below the first.
// Pictures are not kept as indices: looking up a 256-entry palette as it
// is drawn made StretchDraw of a 256 x 256 or 1000 x 1000 picture about 1.5
// times as slow as from colours (measured on AMD Zen 3).
template <typename TPixel>
void LoadTouchFloor(benchmark::State& state, const std::string& kind) {
  const std::string path = BmpSamplePath(kind);
  const std::uint64_t count = std::uint64_t{SampleWidth} * SampleHeight;
  for (auto _ : state) {
    TFileReader file(path);
    const std::uint64_t size = std::max<std::uint64_t>(file.Size(), 1);
    auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(ReaderChunkBytes);
    auto pixels = std::make_unique_for_overwrite<TPixel[]>(count);
    std::uint64_t read = 0;
    std::uint64_t written = 0;
    while (const std::size_t got = file.Read(chunk.get(), ReaderChunkBytes)) {
      read += got;
      const std::uint64_t share = std::min(count, count * read / size);  // below 2^64: both under 2^26
      std::fill(pixels.get() + written, pixels.get() + share, static_cast<TPixel>(chunk[0]));
      written = share;
    }
    std::fill(pixels.get() + written, pixels.get() + count, TPixel{0});
    benchmark::DoNotOptimize(pixels.get());
    benchmark::ClobberMemory();
  }
}

void BM_LoadTouchFloor(benchmark::State& state, const std::string& kind) {
  LoadTouchFloor<std::uint32_t>(state, kind);
}
void BM_LoadIndexTouchFloor(benchmark::State& state, const std::string& kind) {
  LoadTouchFloor<std::uint8_t>(state, kind);
}

const bool Registered = [] {
  for (const char* kind : Kinds) {
    const std::string name(kind);
    benchmark::RegisterBenchmark(("BM_Load/" + name).c_str(), BM_Load, name)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LoadSDL/" + name).c_str(), BM_LoadSDL, name)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LoadStb/" + name).c_str(), BM_LoadStb, name)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LoadFloor/" + name).c_str(), BM_LoadFloor, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_LoadTouchFloor/" + name).c_str(), BM_LoadTouchFloor, name)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_LoadIndexTouchFloor/pal8", BM_LoadIndexTouchFloor, std::string("pal8"))
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
