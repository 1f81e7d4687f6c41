// Writing the benchmark pictures: a smooth pattern with some noise, so
// palettes, runs and absolute runs all occur.
#include "bench/bmp_samples.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

void Put32(TBytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Put16(TBytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

TBytes Headers(int bitCount, std::uint32_t compression, std::uint32_t paletteSize, std::uint32_t pixelBytes) {
  TBytes out = {'B', 'M'};
  const std::uint32_t offset = 14 + 40 + 4 * paletteSize;
  Put32(out, offset + pixelBytes);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, SampleWidth);
  Put32(out, SampleHeight);
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bitCount));
  Put32(out, compression);
  Put32(out, pixelBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, paletteSize);
  Put32(out, 0);
  for (std::uint32_t i = 0; i < paletteSize; ++i) Put32(out, i * 0x010203u & 0xFFFFFF);
  return out;
}

std::uint8_t Sample(int x, int y) {
  const std::uint32_t noise = (static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u) >> 28;
  return static_cast<std::uint8_t>((x / 16 + y / 16) * 3 + (noise > 12 ? noise : 0));
}

TBytes Uncompressed(int bitCount) {
  const int bytesPerPixel = bitCount / 8;
  const std::size_t stride = (static_cast<std::size_t>(SampleWidth) * bytesPerPixel + 3) / 4 * 4;
  TBytes pixels(stride * SampleHeight, 0);
  for (int y = 0; y < SampleHeight; ++y)
    for (int x = 0; x < SampleWidth; ++x)
      for (int c = 0; c < bytesPerPixel; ++c)
        pixels[y * stride + x * bytesPerPixel + c] = static_cast<std::uint8_t>(Sample(x, y) + 85 * c);
  TBytes file = Headers(bitCount, 0, bitCount == 8 ? 256 : 0, static_cast<std::uint32_t>(pixels.size()));
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// Each row: runs where the pattern is flat, absolute runs where it is noisy.
TBytes RunLength8() {
  TBytes stream;
  for (int y = 0; y < SampleHeight; ++y) {
    int x = 0;
    while (x < SampleWidth) {
      int run = 1;
      while (x + run < SampleWidth && run < 255 && Sample(x + run, y) == Sample(x, y)) ++run;
      if (run >= 3) {
        stream.push_back(static_cast<std::uint8_t>(run));
        stream.push_back(Sample(x, y));
        x += run;
        continue;
      }
      int literal = 0;
      while (x + literal < SampleWidth && literal < 255 &&
             (x + literal + 1 >= SampleWidth || Sample(x + literal, y) != Sample(x + literal + 1, y)))
        ++literal;
      if (literal < 3) {
        for (int i = 0; i < std::max(literal, 1); ++i) {
          stream.push_back(1);
          stream.push_back(Sample(x + i, y));
        }
        x += std::max(literal, 1);
        continue;
      }
      stream.push_back(0);
      stream.push_back(static_cast<std::uint8_t>(literal));
      for (int i = 0; i < literal; ++i) stream.push_back(Sample(x + i, y));
      if (literal % 2) stream.push_back(0);
      x += literal;
    }
    stream.push_back(0);
    stream.push_back(0);
  }
  stream.push_back(0);
  stream.push_back(1);
  TBytes file = Headers(8, 1, 256, static_cast<std::uint32_t>(stream.size()));
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

TBytes Make(const std::string& kind) {
  if (kind == "rgb24") return Uncompressed(24);
  if (kind == "pal8") return Uncompressed(8);
  if (kind == "rgb32") return Uncompressed(32);
  return RunLength8();
}

}  // namespace

// The samples' folder, removed when the benchmarks end: the pictures take
// about 100 MB.
class TSampleFolder {
 public:
  TSampleFolder()
      : path_(std::filesystem::temp_directory_path() / ("danse-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TSampleFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string BmpSamplePath(const std::string& kind) {
  static const TSampleFolder folder;
  static std::map<std::string, std::string> written;
  if (auto found = written.find(kind); found != written.end()) return found->second;
  const std::string path = (folder.Path() / (kind + ".bmp")).string();
  const TBytes bytes = Make(kind);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return written[kind] = path;
}
