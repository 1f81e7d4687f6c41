// TSdlWindowList: the open windows of one backend, in the order they were
// made, so that each event finds its window. A window enters when it is made
// and leaves when it is destroyed.
#pragma once

#include <algorithm>
#include <vector>

class TSdlWindow;

class TSdlWindowList {
 public:
  void Insert(TSdlWindow& window) { windows_.push_back(&window); }
  void Remove(TSdlWindow& window) { std::erase(windows_, &window); }
  bool Contains(const TSdlWindow* window) const {
    return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
  }
  const std::vector<TSdlWindow*>& Windows() const { return windows_; }

 private:
  std::vector<TSdlWindow*> windows_;
};
