// TA11yActionQueue: the button actions asked for over the accessibility bus,
// kept for the event loop to run as clicks, outside the bus's dispatch. One
// per backend; a button that goes takes its queued actions with it.
#pragma once

#include <algorithm>
#include <deque>

class TA11yButton;

class TA11yActionQueue {
 public:
  TA11yActionQueue() = default;
  TA11yActionQueue(const TA11yActionQueue&) = delete;
  TA11yActionQueue& operator=(const TA11yActionQueue&) = delete;

  void Request(TA11yButton& button) { pending_.push_back(&button); }
  void Forget(const TA11yButton& button) { std::erase(pending_, &button); }
  // The oldest action asked for, or null when none waits.
  TA11yButton* Take() {
    if (pending_.empty()) return nullptr;
    TA11yButton* button = pending_.front();
    pending_.pop_front();
    return button;
  }

 private:
  std::deque<TA11yButton*> pending_;
};
