// PlayDance: the order of its steps, the pixels it leaves, and its failures.
#include "dance/play_dance.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/files/windows_api.h"
#endif

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dance/choreography.h"
#include "platform/basics/exceptions.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/pattern.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_surface.h"

namespace {

using testsupport::BuildBmp;
using testsupport::EncodeBmp24;
using testsupport::PatternPicture;
using testsupport::TBmpLayout;
using testsupport::TCurrentScratchFolder;
using testsupport::TTestSurface;
using testsupport::WriteFile;

// A recorded stream of uniform values.
struct TStream {
  std::vector<double> values;
  std::size_t next = 0;
  explicit TStream(unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<std::uint32_t> word;
    for (int i = 0; i < 800; ++i) values.push_back(word(gen) / 4294967296.0);
  }
  double operator()() { return values.at(next++); }
};

// Everything a dance did, in order: D = a drawing (its changed rectangle),
// S = seeding, R = a random draw, P = a pause (its count).
struct TJournal {
  std::string steps;
  std::vector<TRect> changes;
  std::vector<std::int64_t> pauses;
};

void Play(TCanvas& canvas, TStream& stream, TJournal& journal) {
  canvas.SetPresenter([&](const TRect& r) {
    journal.steps += 'D';
    journal.changes.push_back(r);
  });
  auto recorded = [&] {
    journal.steps += 'R';
    return stream();
  };
  PlayDance(canvas, TDanceDrivers{[&] { journal.steps += 'S'; }, recorded, [&](std::int64_t count) {
                                    journal.steps += 'P';
                                    journal.pauses.push_back(count);
                                  }});
}

// The pixels a dance must leave, painted the plainest way: every pixel of
// every (unclipped) destination rectangle looked up by centre sampling.
void PaintReference(TTestSurface& surface, const TRect& rect, const TBitmap& picture) {
  const std::int64_t w = rect.Width(), h = rect.Height();
  for (std::int64_t j = 0; j < h; ++j)
    for (std::int64_t i = 0; i < w; ++i) {
      const auto x = static_cast<int>(rect.Left + i), y = static_cast<int>(rect.Top + j);  // inside rect
      if (!surface.Bounds().Contains(x, y)) continue;
      surface.At(x, y) =
          picture.ScanLine(static_cast<int>((2 * j + 1) * picture.Height() / (2 * h)))[(2 * i + 1) * picture.Width() / (2 * w)];
    }
}

void DanceReference(TTestSurface& surface, const TBitmap& picture, const std::vector<double>& values) {
  PaintReference(surface, {100, 100, 100 + picture.Width(), 100 + picture.Height()}, picture);
  std::size_t next = 0;
  auto replay = [&] { return values.at(next++); };
  TChoreography choreography;
  for (int i = 0; i < 400; ++i) PaintReference(surface, choreography.NextFrame(replay), picture);
}

TEST(PlayDance, DrawsOnceUnscaledThenSeedsThen400FramesEachComputedPaused50MillionStepsAndDrawn) {
  TCurrentScratchFolder folder("danse-play");
  const TBitmap picture = PatternPicture(30, 20);
  WriteFile(PictureFileName, EncodeBmp24(picture));
  TTestSurface surface{4000, 4000};
  TCanvas canvas;
  canvas.SetSurface(surface.Surface());
  TStream stream(1);
  TJournal journal;
  Play(canvas, stream, journal);

  std::string expected = "DS";
  for (int i = 0; i < 200; ++i) expected += "RPD";
  for (int i = 0; i < 200; ++i) expected += "RRRPD";
  EXPECT_EQ(journal.steps, expected);
  EXPECT_EQ(stream.next, 800u);
  EXPECT_EQ(journal.pauses, std::vector<std::int64_t>(400, 50'000'000));

  // The drawings land where the choreography says, for the same stream.
  ASSERT_EQ(journal.changes.size(), 401u);
  EXPECT_EQ(journal.changes[0], (TRect{100, 100, 130, 120}));
  std::size_t next = 0;
  auto replay = [&] { return stream.values.at(next++); };
  TChoreography choreography;
  for (int i = 1; i <= 400; ++i)
    EXPECT_EQ(journal.changes[i], IntersectRect(choreography.NextFrame(replay), surface.Bounds())) << i;
}

TEST(PlayDance, LeavesTheTrailOfEveryFrameAndRepaintsOverAnEarlierDanceWithTheFileReadAnew) {
  TCurrentScratchFolder folder("danse-trail");
  TTestSurface surface{900, 760};
  TTestSurface expected = surface;
  TCanvas canvas;
  canvas.SetSurface(surface.Surface());

  // Two dances in a row, the file replaced between them: nothing is erased,
  // nothing is cached.
  const TBitmap pictures[] = {PatternPicture(23, 17), PatternPicture(9, 31, 99)};
  unsigned seed = 7;
  for (const TBitmap& picture : pictures) {
    WriteFile(PictureFileName, EncodeBmp24(picture));
    TStream stream(seed++);
    TJournal journal;
    Play(canvas, stream, journal);
    DanceReference(expected, picture, stream.values);
    ASSERT_TRUE(surface == expected) << "after the dance with seed " << seed - 1;
  }
}

// A 0-byte file is an empty picture, as the bitmap reads an empty stream:
// the dance goes through all its frames and pauses, draws nothing, and
// raises nothing.
TEST(PlayDance, AZeroByteFileDancesAnEmptyPicture) {
  TCurrentScratchFolder folder("danse-empty");
  WriteFile(PictureFileName, {});
  TTestSurface surface{400, 300};
  const TTestSurface before = surface;
  TCanvas canvas;
  canvas.SetSurface(surface.Surface());
  TStream stream(5);
  TJournal journal;
  EXPECT_NO_THROW(Play(canvas, stream, journal));
  std::string expected = "S";
  for (int i = 0; i < 200; ++i) expected += "RP";
  for (int i = 0; i < 200; ++i) expected += "RRRP";
  EXPECT_EQ(journal.steps, expected);
  EXPECT_TRUE(surface == before);
}

TEST(PlayDance, AFailedLoadRaisesThePicturesErrorWithNothingDrawnOrSeeded) {
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: no file at all
    const char* message;
  };
  std::vector<std::uint8_t> cut = EncodeBmp24(PatternPicture(4, 4));
  cut.resize(30);  // inside the bitmap header
  const TCase cases[] = {
      {"missing", {}, "Impossible d'ouvrir le fichier mademoiselle.bmp"},
      {"not a bitmap", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Image bitmap incorrecte"},
      {"cut short", cut, "Erreur de lecture du flux"},
  };
  for (const auto& c : cases) {
    TCurrentScratchFolder folder("danse-fail");
    if (!c.bytes.empty()) WriteFile(PictureFileName, c.bytes);
    TTestSurface surface{400, 300};
    const TTestSurface before = surface;
    TCanvas canvas;
    canvas.SetSurface(surface.Surface());
    TStream stream(3);
    TJournal journal;
    try {
      Play(canvas, stream, journal);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
    EXPECT_EQ(journal.steps, "") << c.name;
    EXPECT_TRUE(surface == before) << c.name;
  }
}

// The process's mapped memory in KiB, or -1 where the system does not tell:
// on Windows its committed pages (Wine reserves its whole address space at
// start, so its mapped size does not move), elsewhere its mapped size.
long MappedKiB() {
#ifdef _WIN32
  std::uintptr_t committed = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize)
    if (region.State == MEM_COMMIT) committed += region.RegionSize;
  return static_cast<long>(committed / 1024);
#else
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  return -1;
#endif
}

TEST(PlayDance, ReleasesItsPictureWhenTheDanceEnds) {
  if (MappedKiB() < 0) GTEST_SKIP() << "the system does not tell a process's mapped memory (/proc/self/status)";
  TCurrentScratchFolder folder("danse-release");
  // 512 MiB of pixels of which the data sets one: the picture shows in the
  // mapped memory without being backed, and stands out from any other use.
  constexpr long PictureKiB = 16384L * 8192 * 4 / 1024;
  TBmpLayout layout;
  layout.Width = 16384;
  layout.Height = 8192;
  layout.BitCount = 8;
  layout.Compression = 1;
  layout.Palette = {0x336699};
  layout.Pixels = {1, 0, 0, 1};
  WriteFile(PictureFileName, BuildBmp(layout));
  TTestSurface surface{8, 8};  // little to draw
  TCanvas canvas;
  canvas.SetSurface(surface.Surface());

  const long before = MappedKiB();
  long during = -1;
  auto middle = [] { return 0.5; };
  PlayDance(canvas, TDanceDrivers{[] {}, middle, [&](std::int64_t) {
    if (during < 0) during = MappedKiB();  // the picture is loaded by the first pause
  }});
  const long after = MappedKiB();
  EXPECT_GE(during - before, PictureKiB) << "the picture does not show in the mapped memory during the dance";
  EXPECT_LT(after - before, PictureKiB / 2) << "the picture outlived its dance";
}

}  // namespace
