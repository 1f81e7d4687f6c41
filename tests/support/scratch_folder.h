// Scratch folders for tests and benchmarks: a fresh empty folder removed with
// all it holds when the object goes, and one that is the current directory meanwhile.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A new empty folder under the system's temporary one, its name starting with
// name and made unique; removed with its contents when the object goes.
class TScratchFolder {
 public:
  explicit TScratchFolder(const std::string& name);
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of an entry of the folder.
  std::filesystem::path operator/(const std::filesystem::path& entry) const { return path_ / entry; }

 private:
  std::filesystem::path path_;
};

// A scratch folder that is the current directory for as long as it lives; the
// previous one is current again before the folder goes (Windows cannot remove
// a folder that is current).
class TCurrentScratchFolder {
 public:
  explicit TCurrentScratchFolder(const std::string& name);
  ~TCurrentScratchFolder();
  TCurrentScratchFolder(const TCurrentScratchFolder&) = delete;
  TCurrentScratchFolder& operator=(const TCurrentScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  std::filesystem::path previous_;
  TScratchFolder folder_;
};

}  // namespace testsupport
