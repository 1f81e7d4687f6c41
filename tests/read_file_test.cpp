// Loading from disk: the file's bytes reach the reader, and files that cannot
// be opened, are no regular files or are held by a writer raise EFOpenError with their name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>

#include "platform/basics/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/read_whole_file.h"
#include "tests/support/scratch_folder.h"

namespace {

using testsupport::OnePixelBmp;
using testsupport::ReadWholeFile;
using testsupport::TBytes;
using testsupport::TFileBytes;
using testsupport::TScratchFolder;
using testsupport::WriteFile;

namespace fs = std::filesystem;

// Each test writes its input into the fixture's scratch folder, loads it by path and compares the
// outcome with what was written. Raw bytes are read with ReadWholeFile, pictures with
// TBitmap::LoadFromFile. The refusal tests look at the exception, and one of them reuses a picture
// that is already loaded, which shows whether a failed load disturbs it.
class TReadFileTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const TBytes& bytes) {
    const fs::path path = folder_ / name;
    WriteFile(path, bytes);
    return path.string();
  }

  const TScratchFolder folder_{"danse-read-file"};
};

TEST_F(TReadFileTest, ReadsTheWholeFile) {
  TBytes bytes(100000);
  // The cast keeps the low eight bits, so byte 37 is 259 - 256 = 3. As 7 is odd, the pattern
  // repeats only every 256 bytes, and most shifted or lost blocks show.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  const TFileBytes read = ReadWholeFile(Write("big.bin", bytes));
  // Must stop the test on a mismatch: std::equal takes no end for the second range and would read
  // past a shorter buffer.
  ASSERT_EQ(read.Size, bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read.Data.get()));
}

TEST_F(TReadFileTest, LoadFromFileDecodesAndAZeroByteFileIsEmpty) {
  TBitmap picture;
  picture.LoadFromFile(Write("one.bmp", OnePixelBmp(0x42)));
  ASSERT_EQ(picture.Width(), 1);
  EXPECT_EQ(picture.ScanLine(0)[0], 0x42u);
  // The picture still holds one pixel here, so Empty() shows that this load replaced it.
  picture.LoadFromFile(Write("empty.bmp", {}));
  EXPECT_TRUE(picture.Empty());
}

TEST_F(TReadFileTest, FilesThatCannotBeOpenedRaiseEFOpenErrorAndKeepThePicture) {
  const std::string missing = (folder_ / "mademoiselle.bmp").string();
  const std::string folder = folder_.Path().string();
  TBitmap picture;
  picture.LoadFromFile(Write("one.bmp", OnePixelBmp(0x42)));
  // The folder and /dev/null exist and can be opened read-only, so refusing them takes a check of
  // the file's kind.
  for (const std::string& name : {missing, folder, std::string("/dev/null")}) {
    try {
      picture.LoadFromFile(name);
      ADD_FAILURE() << name << " loaded";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.Message(), "Impossible d'ouvrir le fichier " + name);
    }
    ASSERT_EQ(picture.Width(), 1);
    EXPECT_EQ(picture.ScanLine(0)[0], 0x42u);
  }
}

TEST_F(TReadFileTest, AFifoIsRefusedAtOnceWithoutWaitingForAWriter) {
  const std::string fifo = (folder_ / "mademoiselle.bmp").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // Opening a FIFO for reading normally blocks until a writer comes, so the load runs on its own
  // thread and this one can time out.
  auto message = std::async(std::launch::async, [&fifo] {
    TBitmap picture;
    try {
      picture.LoadFromFile(fifo);
      return std::string("loaded");
    } catch (const Exception& error) {
      return std::string(error.ClassName()) + ": " + error.Message();
    }
  });
  if (message.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "opening the FIFO waits for a writer";
    // A writer that comes and goes lets the waiting open return, so the test can end.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // Without a waiting reader the non-blocking open fails with -1, and there is nothing to close.
    if (writer >= 0) ::close(writer);
  }
  EXPECT_EQ(message.get(), "EFOpenError: Impossible d'ouvrir le fichier " + fifo);
}

TEST_F(TReadFileTest, AFileHeldOpenForWritingIsRefused) {
  const std::string name = Write("held.bmp", OnePixelBmp(1));
  {
    // Where the kernel grants no read lease here, writers cannot be told apart.
    const int probe = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(probe, 0);
    const bool leased = ::fcntl(probe, F_SETLEASE, F_RDLCK) == 0;
    // Saved at once, because the calls that follow may overwrite errno.
    const int reason = errno;
    if (leased) ::fcntl(probe, F_SETLEASE, F_UNLCK);
    ::close(probe);
    if (!leased) GTEST_SKIP() << "read leases not permitted here: " << std::strerror(reason);
  }
  const int writer = ::open(name.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  TBitmap picture;
  EXPECT_THROW(picture.LoadFromFile(name), EFOpenError);
  ::close(writer);
  // The refused load left nothing in this new picture, so the pixel checked next comes from this
  // load.
  picture.LoadFromFile(name);  // with the writer gone, the file reads again
  EXPECT_EQ(picture.ScanLine(0)[0], 1u);
}

}  // namespace
