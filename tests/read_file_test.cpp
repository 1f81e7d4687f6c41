// Loading from disk, on POSIX and on Windows alike: the file's bytes reach the
// reader under a UTF-8 name, what cannot be opened (a row of names for each
// system) raises EFOpenError with its name and keeps the picture, and a file
// held by a writer is refused while one held by a reader is not.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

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

// Another program's hold on a file: a writer, or a reader that lets other readers in.
class TOtherHolder {
 public:
  TOtherHolder(const fs::path& path, bool writer)
#ifdef _WIN32
      // A writer that lets everyone in: only our own sharing rule can refuse.
      : handle_(CreateFileW(path.c_str(), writer ? GENERIC_WRITE : GENERIC_READ,
                            writer ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr)) {
  }
  ~TOtherHolder() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  bool Opened() const { return handle_ != INVALID_HANDLE_VALUE; }
#else
      : descriptor_(::open(path.c_str(), writer ? O_WRONLY : O_RDONLY)) {
  }
  ~TOtherHolder() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  bool Opened() const { return descriptor_ >= 0; }
#endif
  TOtherHolder(const TOtherHolder&) = delete;
  TOtherHolder& operator=(const TOtherHolder&) = delete;

 private:
#ifdef _WIN32
  HANDLE handle_;
#else
  int descriptor_;
#endif
};

// Why writers cannot be told apart here, or empty when they can: on Linux the
// reader asks for a read lease, which a kernel may refuse to grant at all.
std::string WhyWritersAreUnseen(const fs::path& path) {
#ifdef _WIN32
  (void)path;
  return {};
#else
  const int probe = ::open(path.c_str(), O_RDONLY);
  if (probe < 0) return std::strerror(errno);
  const bool leased = ::fcntl(probe, F_SETLEASE, F_RDLCK) == 0;
  const int reason = errno;
  if (leased) ::fcntl(probe, F_SETLEASE, F_UNLCK);
  ::close(probe);
  return leased ? std::string() : std::string("read leases not permitted here: ") + std::strerror(reason);
#endif
}

class TReadFileTest : public testing::Test {
 protected:
  fs::path Write(const std::u8string& name, const TBytes& bytes) {
    const fs::path path = folder_ / fs::path(name);
    WriteFile(path, bytes);
    return path;
  }

  // The library takes names in UTF-8 on every system.
  static std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

  const TScratchFolder folder_{"danse-read-file"};
};

TEST_F(TReadFileTest, ReadsTheWholeFileUnderAUtf8Name) {
  TBytes bytes(100000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  const TFileBytes read = ReadWholeFile(Utf8(Write(u8"r\u00E9p\u00E9tition \u00E0 l'op\u00E9ra.bin", bytes)));
  ASSERT_EQ(read.Size, bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read.Data.get()));
}

TEST_F(TReadFileTest, LoadFromFileDecodesAndAZeroByteFileIsEmpty) {
  TBitmap picture;
  picture.LoadFromFile(Utf8(Write(u8"mademoiselle \u00E9t\u00E9.bmp", OnePixelBmp(0x42))));
  ASSERT_EQ(picture.Width(), 1);
  EXPECT_EQ(picture.ScanLine(0)[0], 0x42u);
  picture.LoadFromFile(Utf8(Write(u8"empty.bmp", {})));
  EXPECT_TRUE(picture.Empty());
}

TEST_F(TReadFileTest, WhatCannotBeOpenedRaisesEFOpenErrorWithTheNameAndKeepsThePicture) {
  TBitmap picture;
  picture.LoadFromFile(Utf8(Write(u8"one.bmp", OnePixelBmp(0x42))));
  const std::vector<std::string> everywhere = {
      Utf8(folder_ / "mademoiselle.bmp"),  // missing
      Utf8(folder_.Path()),                // a folder
  };
#ifdef _WIN32
  const std::vector<std::string> onThisSystem = {
      "NUL",      // a device, not a file on disk
      "caf\xC3",  // not valid UTF-8, which has no UTF-16 form
  };
#else
  const std::vector<std::string> onThisSystem = {
      "/dev/null",  // a device, not a regular file
  };
#endif
  for (const auto* names : {&everywhere, &onThisSystem}) {
    for (const std::string& name : *names) {
      try {
        picture.LoadFromFile(name);
        ADD_FAILURE() << name << " loaded";
      } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Impossible d'ouvrir le fichier " + name);
      }
      ASSERT_EQ(picture.Width(), 1) << name;
      EXPECT_EQ(picture.ScanLine(0)[0], 0x42u) << name;
    }
  }
}

TEST_F(TReadFileTest, AFileHeldByAWriterIsRefusedAndOneHeldByAReaderIsNot) {
  const fs::path path = Write(u8"held.bmp", OnePixelBmp(1));
  if (const std::string why = WhyWritersAreUnseen(path); !why.empty()) GTEST_SKIP() << why;
  TBitmap picture;
  {
    const TOtherHolder writer(path, true);
    ASSERT_TRUE(writer.Opened());
    EXPECT_THROW(picture.LoadFromFile(Utf8(path)), EFOpenError);
  }
  {
    const TOtherHolder reader(path, false);
    ASSERT_TRUE(reader.Opened());
    picture.LoadFromFile(Utf8(path));
    EXPECT_EQ(picture.ScanLine(0)[0], 1u);
  }
  picture.SetSize(0, 0);
  picture.LoadFromFile(Utf8(path));  // with the others gone, it reads as before
  EXPECT_EQ(picture.ScanLine(0)[0], 1u);
}

#ifndef _WIN32
// Windows has no named pipe in a folder; a FIFO there is a POSIX file.
TEST_F(TReadFileTest, AFifoIsRefusedAtOnceWithoutWaitingForAWriter) {
  const std::string fifo = Utf8(folder_ / "mademoiselle.bmp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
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
    if (writer >= 0) ::close(writer);
  }
  EXPECT_EQ(message.get(), "EFOpenError: Impossible d'ouvrir le fichier " + fifo);
}
#endif

}  // namespace
