// Loading from disk on Windows: UTF-8 names, files that cannot be opened, and
// the sharing rule (readers welcome, a file held by a writer refused).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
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

// Another program's handle on the file, with its access and what it lets others do.
class TOtherHandle {
 public:
  TOtherHandle(const fs::path& path, DWORD access, DWORD share)
      : handle_(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~TOtherHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  TOtherHandle(const TOtherHandle&) = delete;
  TOtherHandle& operator=(const TOtherHandle&) = delete;
  bool Opened() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

class TReadFileWin32Test : public testing::Test {
 protected:
  // Returns the path; its UTF-8 form is what the library takes.
  fs::path Write(const std::u8string& name, const TBytes& bytes) {
    const fs::path path = folder_ / fs::path(name);
    WriteFile(path, bytes);
    return path;
  }

  static std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

  const TScratchFolder folder_{"danse-read-file"};
};

TEST_F(TReadFileWin32Test, ReadsTheWholeFileUnderAUtf8Name) {
  TBytes bytes(100000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  const fs::path path = Write(u8"r\u00E9p\u00E9tition \u00E0 l'op\u00E9ra.bin", bytes);
  const TFileBytes read = ReadWholeFile(Utf8(path));
  ASSERT_EQ(read.Size, bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read.Data.get()));

  TBitmap picture;
  picture.LoadFromFile(Utf8(Write(u8"mademoiselle \u00E9t\u00E9.bmp", OnePixelBmp(0x42))));
  ASSERT_EQ(picture.Width(), 1);
  EXPECT_EQ(picture.ScanLine(0)[0], 0x42u);
}

TEST_F(TReadFileWin32Test, WhatCannotBeOpenedRaisesEFOpenErrorWithTheNameAndKeepsThePicture) {
  TBitmap picture;
  picture.LoadFromFile(Utf8(Write(u8"one.bmp", OnePixelBmp(0x42))));
  const std::string names[] = {
      Utf8(folder_ / "mademoiselle.bmp"),  // missing
      Utf8(folder_.Path()),                // a folder
      "NUL",                               // a device, not a file on disk
      "caf\xC3",                           // not valid UTF-8
  };
  for (const std::string& name : names) {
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

TEST_F(TReadFileWin32Test, AFileHeldByAWriterIsRefusedAndOneHeldByAReaderIsNot) {
  const fs::path path = Write(u8"held.bmp", OnePixelBmp(1));
  TBitmap picture;
  {
    // A writer that lets everyone in: only our own sharing rule can refuse.
    const TOtherHandle writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.Opened());
    EXPECT_THROW(picture.LoadFromFile(Utf8(path)), EFOpenError);
  }
  {
    const TOtherHandle reader(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.Opened());
    picture.LoadFromFile(Utf8(path));
    EXPECT_EQ(picture.ScanLine(0)[0], 1u);
  }
  picture.SetSize(0, 0);
  picture.LoadFromFile(Utf8(path));  // with the others gone, it reads as before
  EXPECT_EQ(picture.ScanLine(0)[0], 1u);
}

}  // namespace
