// Making scratch folders with names no other run or test is using.
#include "tests/support/scratch_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TScratchFolder::TScratchFolder(const std::string& name) {
  // Tests run in parallel and earlier runs may have left folders behind:
  // take the first name that nobody holds.
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(pick() % 100000000u));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no free scratch folder name for " + name);
}

TScratchFolder::~TScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TCurrentScratchFolder::TCurrentScratchFolder(const std::string& name)
    : previous_(std::filesystem::current_path()), folder_(name) {
  std::filesystem::current_path(folder_.Path());
}

TCurrentScratchFolder::~TCurrentScratchFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace testsupport
