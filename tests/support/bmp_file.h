// Test support: writes small pictures as 24-bit BMP files, and a scratch
// folder that becomes the current directory for the length of a test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "tests/bmp_builder.h"

namespace testsupport {

// The bytes of an uncompressed bottom-up 24-bit BMP of the picture.
inline std::vector<std::uint8_t> EncodeBmp24(const TBitmap& picture) {
  std::vector<TBytes> rows;
  for (int y = picture.Height() - 1; y >= 0; --y) {
    TBytes& row = rows.emplace_back();
    for (int x = 0; x < picture.Width(); ++x)
      for (int shift : {0, 8, 16}) row.push_back(static_cast<std::uint8_t>(picture.ScanLine(y)[x] >> shift));
  }
  TBmpLayout layout;
  layout.Width = picture.Width();
  layout.Height = picture.Height();
  layout.Pixels = PaddedRows(rows);
  return BuildBmp(layout);
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A picture whose every pixel differs from its neighbours, so a misplaced
// row or column shows.
inline TBitmap PatternPicture(int width, int height, std::uint32_t salt = 0) {
  TBitmap picture;
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.ScanLine(y)[x] = ((static_cast<std::uint32_t>(x) * 37 + salt) & 0xFF) << 16 |
                               ((static_cast<std::uint32_t>(y) * 59 + salt) & 0xFF) << 8 | ((x ^ y) * 11 & 0xFF);
  return picture;
}

// Makes a fresh empty folder the current directory; restores the old one after.
class TScratchDirectory {
 public:
  explicit TScratchDirectory(const std::string& name)
      : previous_(std::filesystem::current_path()),
        path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~TScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace testsupport
