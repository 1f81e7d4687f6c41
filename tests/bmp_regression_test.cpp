// Replays every kept input that once made the BMP reader fail: each must now
// decode or raise an exception of the platform's family, and never crash. The
// fuzzer's own seeds, one file per kind the reader knows, must all decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BmpRegressions, EveryKeptInputDecodesOrRaisesOurException) {
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(DANSE_BMP_REGRESSIONS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::vector<std::uint8_t> bytes = ReadBytes(entry.path());
    ASSERT_FALSE(bytes.empty()) << "unreadable";
    TBitmap picture;
    try {
      picture.LoadFromBytes(bytes);
    } catch (const Exception&) {
      // refusing is fine; anything else escapes and fails the test
    }
    ++replayed;
  }
  // The folder is seeded: an empty one means the inputs were lost, not that none are kept.
  EXPECT_GE(replayed, 4) << "the kept inputs in " << DANSE_BMP_REGRESSIONS_DIR << " are missing";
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
