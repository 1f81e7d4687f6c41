// Loading a picture when memory runs out: whichever allocation fails, the load
// raises EOutOfMemory and keeps the previous picture. Every global operator new
// of this executable can be made to fail (tests/support/counted_new.h), so
// other tests are not disturbed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/counted_new.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::BuildBmp;
using testsupport::GreyPalette;
using testsupport::PaddedRows;
using testsupport::TBmpLayout;
using testsupport::TBytes;
using testsupport::TFailingAllocation;
using testsupport::TScratchFolder;
using testsupport::WriteFile;

namespace fs = std::filesystem;

TBmpLayout Rows(int width, int height, int bitCount) {
  TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = static_cast<std::uint16_t>(bitCount);
  if (bitCount <= 8) layout.Palette = GreyPalette(1 << bitCount);
  std::vector<TBytes> rows(static_cast<std::size_t>(height), TBytes(static_cast<std::size_t>(width * bitCount / 8)));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t i = 0; i < rows[y].size(); ++i) rows[y][i] = static_cast<std::uint8_t>(i * 3 + y);
  layout.Pixels = PaddedRows(rows);
  return layout;
}

// Each kind of file allocates in its own places: the row converter's tables,
// the run-length decoder, the reading buffers.
std::vector<std::pair<std::string, TBytes>> Files() {
  TBmpLayout rle;
  rle.Width = 4;
  rle.Height = 2;
  rle.BitCount = 8;
  rle.Compression = 1;
  rle.Palette = GreyPalette(4);
  rle.Pixels = {4, 1, 0, 0, 2, 3, 2, 2, 0, 1};
  TBmpLayout masked = Rows(3, 2, 32);
  masked.Compression = 3;
  masked.Masks = {0x3FF00000, 0xFFC00, 0x3FF};
  TBmpLayout wide = Rows(300 * 1000, 2, 32);  // rows longer than one read
  return {{"rgb24", BuildBmp(Rows(5, 3, 24))}, {"pal8", BuildBmp(Rows(6, 2, 8))},
          {"rgb16", BuildBmp(Rows(4, 2, 16))}, {"masked32", BuildBmp(masked)},
          {"rle8", BuildBmp(rle)},            {"wide32", BuildBmp(wide)}};
}

// Fails the first allocation of load, then the second, and so on until the
// load gets through; each failure must be EOutOfMemory with the picture kept.
void ExpectEveryFailureIsOutOfMemory(const std::string& name, const std::function<void(TBitmap&)>& load) {
  for (int n = 1; n < 1000; ++n) {
    TBitmap picture;
    picture.SetSize(1, 1);
    picture.ScanLine(0)[0] = 0x123456;
    std::string outcome;
    try {
      const TFailingAllocation failing(n);
      load(picture);
      if (!failing.Failed()) return;  // every allocation the load makes has been failed once
      outcome = "loaded although allocation " + std::to_string(n) + " failed";
    } catch (const EOutOfMemory&) {
    } catch (const Exception& error) {
      outcome = error.ClassName();
    } catch (const std::bad_alloc&) {
      outcome = "std::bad_alloc escaped";
    }
    if (!outcome.empty()) {
      ADD_FAILURE() << name << ", allocation " << n << " failing: " << outcome;
      return;
    }
    ASSERT_EQ(picture.Width(), 1) << name << ", allocation " << n;
    EXPECT_EQ(picture.ScanLine(0)[0], 0x123456u) << name << ", allocation " << n;
  }
  ADD_FAILURE() << name << ": still allocating after 1000 allocations";
}

// The files this process has open, where the system lists them. Windows has no
// such list of its own (under Wine it is Wine's, which changes as it pleases);
// there the removal of each file shows it was closed.
int OpenDescriptors() {
#ifdef _WIN32
  return 0;
#else
  std::error_code missing;
  int count = 0;
  for (fs::directory_iterator it("/proc/self/fd", missing), end; !missing && it != end; it.increment(missing)) ++count;
  return count;
#endif
}

TEST(BmpAllocation, EveryFailedAllocationWhileLoadingIsOutOfMemoryAndClosesTheFile) {
  const TScratchFolder folder("danse-alloc");
  const int openBefore = OpenDescriptors();
  for (const auto& file : Files()) {
    // Plain names, not a structured binding: clang 14 cannot capture one in a lambda.
    const auto& kind = file.first;
    const auto& bytes = file.second;
    const std::string path = (folder / (kind + "-with-a-name-too-long-to-fit-in-a-short-string.bmp")).string();
    WriteFile(path, bytes);
    ExpectEveryFailureIsOutOfMemory(kind + " from its file", [&](TBitmap& p) { p.LoadFromFile(path); });
    ExpectEveryFailureIsOutOfMemory(kind + " from its bytes", [&](TBitmap& p) { p.LoadFromBytes(bytes); });
    std::error_code removal;  // Windows refuses to remove a file still open
    fs::remove(path, removal);
    EXPECT_FALSE(removal) << kind << " stays open: " << removal.message();
  }
  EXPECT_EQ(OpenDescriptors(), openBefore) << "a failed load left a file open";
}

TEST(BmpAllocation, TheFailureIsInjected) {
  const TFailingAllocation failing(1);
  // A direct call: clang may leave out the allocation of a new-expression whose result goes unused.
  EXPECT_THROW(::operator delete(::operator new(16)), std::bad_alloc);
  EXPECT_TRUE(failing.Failed());
}

}  // namespace
