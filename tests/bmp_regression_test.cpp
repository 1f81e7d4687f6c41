// Replays every kept input that once made the BMP reader fail: each must now
// decode or raise an exception of the platform's family, and never crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

namespace fs = std::filesystem;

TEST(BmpRegressions, EveryKeptInputDecodesOrRaisesOurException) {
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(DANSE_BMP_REGRESSIONS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TBitmap picture;
    try {
      picture.LoadFromBytes(bytes);
    } catch (const Exception&) {
      // refusing is fine; anything else escapes and fails the test
    }
    ++replayed;
  }
  if (replayed == 0) GTEST_SKIP() << "no kept inputs yet in " << DANSE_BMP_REGRESSIONS_DIR;
}

}  // namespace
