// Runs the real pause once, PauseCount steps, and prints that count, for the
// check that counts the instructions the pause executes (pause_steps_check.py).
#include <cstdio>

#include "dance/pause.h"

int main() {
  Pause(PauseCount);
  std::printf("%lld\n", static_cast<long long>(PauseCount));
  return 0;
}
