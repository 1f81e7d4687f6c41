// TSdlWindowList: the open windows of one backend, in the order they were
// made: whether the main window still exists, which window keys typed with
// no focused window are for, and where the X connection is found. (Events
// find their window by SDL's id, TSdlWindow::FromId, not here.) A window
// enters when it is made and leaves when it is destroyed.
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
