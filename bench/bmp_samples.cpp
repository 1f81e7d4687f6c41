// Writing the benchmark pictures: a smooth pattern with some noise, so
// palettes, runs and absolute runs all occur.
#include "bench/bmp_samples.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tests/support/bmp_writer.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::BuildBmp;
using testsupport::TBmpLayout;
using testsupport::TBytes;

// A 4000 x 3000 sample around its pixels; 8-bit ones with a palette of all 256 entries.
TBmpLayout Layout(int bitCount, std::uint32_t compression, TBytes pixels) {
  TBmpLayout layout;
  layout.Width = SampleWidth;
  layout.Height = SampleHeight;
  layout.BitCount = static_cast<std::uint16_t>(bitCount);
  layout.Compression = compression;
  // Read before the move below empties pixels.
  layout.ImageSize = static_cast<std::uint32_t>(pixels.size());
  if (bitCount == 8) {
    layout.ColoursUsed = 256;
    // The mask drops the carry beyond 24 bits: entry 2 is 0x020406, while entry 255 comes to
    // 0x10100FD and is stored as 0x0100FD.
    for (std::uint32_t i = 0; i < 256; ++i) layout.Palette.push_back(i * 0x010203u & 0xFFFFFF);
  }
  layout.Pixels = std::move(pixels);
  return layout;
}

// The base is constant over 16 x 16 blocks and wraps at 256. The noise is 0 to 15, but only 13 to
// 15 are added, so most pixels keep the base: at (160, 32) it is (10 + 2) * 3 = 36, or 50 with
// noise 14.
std::uint8_t Sample(int x, int y) {
  const std::uint32_t noise = (static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u) >> 28;
  return static_cast<std::uint8_t>((x / 16 + y / 16) * 3 + (noise > 12 ? noise : 0));
}

TBytes Uncompressed(int bitCount) {
  const int bytesPerPixel = bitCount / 8;
  // BMP rows are padded to a multiple of 4 bytes.
  const std::size_t stride = (static_cast<std::size_t>(SampleWidth) * bytesPerPixel + 3) / 4 * 4;
  TBytes pixels(stride * SampleHeight, 0);
  for (int y = 0; y < SampleHeight; ++y)
    for (int x = 0; x < SampleWidth; ++x)
      for (int c = 0; c < bytesPerPixel; ++c)
        pixels[y * stride + x * bytesPerPixel + c] = static_cast<std::uint8_t>(Sample(x, y) + 85 * c);
  return BuildBmp(Layout(bitCount, 0, std::move(pixels)));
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
      // Counts pixels that differ from their right neighbour, stopping before one that starts a
      // repeat; a row's last pixel has no neighbour and counts.
      int literal = 0;
      while (x + literal < SampleWidth && literal < 255 &&
             (x + literal + 1 >= SampleWidth || Sample(x + literal, y) != Sample(x + literal + 1, y)))
        ++literal;
      // After a 0, the values 0, 1 and 2 are escape codes, so absolute runs need at least 3
      // pixels; shorter ones become runs of one. 5 5 7 7 7 gives (1,5) (1,5) (3,7), the first with
      // literal 0, where max keeps x advancing.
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
      // Absolute runs are padded to an even number of bytes.
      if (literal % 2) stream.push_back(0);
      x += literal;
    }
    // 0 0 ends the row, 0 1 below the picture.
    stream.push_back(0);
    stream.push_back(0);
  }
  stream.push_back(0);
  stream.push_back(1);
  return BuildBmp(Layout(8, 1, std::move(stream)));
}

// Any other name gets the run-length picture.
TBytes Make(const std::string& kind) {
  if (kind == "rgb24") return Uncompressed(24);
  if (kind == "pal8") return Uncompressed(8);
  if (kind == "rgb32") return Uncompressed(32);
  return RunLength8();
}

}  // namespace

std::string BmpSamplePath(const std::string& kind) {
  // Removed when the benchmarks end: the pictures take about 100 MB.
  static const testsupport::TScratchFolder folder("danse-bench");
  // Filled only after the file is written, so a throw leaves the kind to be made again.
  static std::map<std::string, std::string> written;
  if (auto found = written.find(kind); found != written.end()) return found->second;
  const std::string path = (folder / (kind + ".bmp")).string();
  testsupport::WriteFile(path, Make(kind));
  return written[kind] = path;
}
