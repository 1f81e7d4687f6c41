// Replays every kept input that once made the BMP reader fail: each must now
// decode or raise an exception of the platform's family, and never crash; those
// kept so far, as their table says. The
// fuzzer's own seeds, one file per kind the reader knows, must all decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the inputs kept so far must give, as a size or the class refusing them;
// a page's picture budget is smaller than a desktop's. Inputs the fuzzer adds
// later need only decode or be refused.
struct TKeptOutcome {
  const char* File;
  const char* OnADesktop;
  const char* InAPage;
};
constexpr TKeptOutcome KeptOutcomes[] = {
    {"rle4-bomb-32768x32768.bmp", "32768x32768", "EOutOfMemory"},
    {"rle8-16384x16384.bmp", "16384x16384", "EOutOfMemory"},
    {"rle8-delta-onto-the-end.bmp", "2x2", "2x2"},
    {"pal8-cut-in-info-header.bmp", "EReadError", "EReadError"},
};

std::string Expected(const fs::path& file) {
  for (const TKeptOutcome& kept : KeptOutcomes) {
    if (file.filename() != kept.File) continue;
#ifdef __EMSCRIPTEN__
    return kept.InAPage;
#else
    return kept.OnADesktop;
#endif
  }
  return {};
}

TEST(BmpRegressions, EveryKeptInputDecodesOrRaisesOurException) {
  int replayed = 0;
  int known = 0;
  for (const auto& entry : fs::directory_iterator(DANSE_BMP_REGRESSIONS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
    ASSERT_FALSE(bytes.empty()) << "unreadable";
    std::string outcome;
    {
      TBitmap picture;
      try {
        picture.LoadFromBytes(bytes);
        outcome = std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
      } catch (const Exception& error) {
        outcome = error.ClassName();  // refusing is fine; anything else escapes and fails the test
      }
    }
    if (const std::string expected = Expected(entry.path()); !expected.empty()) {
      EXPECT_EQ(outcome, expected);
      ++known;
    }
    ++replayed;
  }
  // The folder is seeded: fewer inputs than the table means some were lost.
  EXPECT_EQ(known, static_cast<int>(std::size(KeptOutcomes))) << "kept inputs missing from " << DANSE_BMP_REGRESSIONS_DIR;
  EXPECT_GE(replayed, known);
}

TEST(FuzzCorpus, EverySeedDecodes) {
  int decoded = 0;
  for (const auto& entry : fs::directory_iterator(DANSE_FUZZ_CORPUS_DIR)) {
    TBitmap picture;
    try {
      picture.LoadFromBytes(ReadBytes(entry.path()));
    } catch (const Exception& error) {
      ADD_FAILURE() << entry.path().filename() << ": " << error.ClassName();
    }
    EXPECT_FALSE(picture.Empty()) << entry.path().filename();
    ++decoded;
  }
  EXPECT_GE(decoded, 10) << "the seeds in " << DANSE_FUZZ_CORPUS_DIR << " are missing";
}

}  // namespace
