// The page's memory, which a browser never gives back once grown: a picture
// refused for the budget, or a long file, must not grow it. Its own program,
// so that nothing before it has grown the memory and freed it again.
#include <emscripten/heap.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::BuildBmp;
using testsupport::GreyPalette;
using testsupport::TBmpLayout;
using testsupport::TBytes;
using testsupport::TScratchFolder;
using testsupport::WriteFile;

TBmpLayout Rle8(int width, int height) {
  TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = 8;
  layout.Compression = 1;
  layout.Palette = GreyPalette(2);
  layout.Pixels = {2, 1, 0, 1};  // two pixels, then the end of the picture
  return layout;
}

// 16384 x 16384 in 70 bytes, the file that once left a page holding 1.1 GB.
TEST(PageMemory, APictureOverTheBudgetIsRefusedWithoutGrowingIt) {
  const TScratchFolder folder("danse-page-memory");
  const std::string path = (folder / "huge.bmp").string();
  WriteFile(path, BuildBmp(Rle8(16384, 16384)));
  const std::size_t before = emscripten_get_heap_size();
  TBitmap picture;
  EXPECT_THROW(picture.LoadFromFile(path), EOutOfMemory);
  EXPECT_EQ(emscripten_get_heap_size(), before);
}

// The file's bytes stay with the page's script; only the reader's buffer of a
// megabyte comes into the program's memory. The file is written a megabyte at
// a time, so that its 64 MB are never in that memory either.
TEST(PageMemory, ALongFilesBytesStayOutOfIt) {
  const TScratchFolder folder("danse-page-memory");
  const std::string path = (folder / "long.bmp").string();
  {
    std::ofstream out(path, std::ios::binary);
    const TBytes picture = BuildBmp(Rle8(2, 2));
    out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    const std::string megabyte(std::size_t{1} << 20, 'Z');
    for (int i = 0; i < 64; ++i) out << megabyte;
    ASSERT_TRUE(out.good());
  }
  const std::size_t before = emscripten_get_heap_size();
  TBitmap picture;
  picture.LoadFromFile(path);
  EXPECT_EQ(picture.Width(), 2);
  EXPECT_LT(emscripten_get_heap_size(), before + (std::size_t{32} << 20));
}

}  // namespace
