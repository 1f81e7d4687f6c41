// The hang-up watch, on a socket pair's end as the connection: the program ends
// with its line when the compositor's end closes while a loop that never looks
// runs, and goes on when the watch is over first.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/sdl/wayland/wayland_hang_up_watch.h"

namespace {

// A bound on the child, a hang guard only: a watch that misses the hang-up dies of SIGALRM.
constexpr unsigned HangGuardSeconds = 20;

struct TPair {
  TPair() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
  }
  int ends[2] = {-1, -1};
  int Compositor() const { return ends[0]; }
  int Client() const { return ends[1]; }
};

// SDL's loop on a dead connection: it never returns on its own.
[[noreturn]] void WaitLikeSdl() {
  for (;;) pause();
}

// Watched, the compositor's end closes while the program waits for ever.
[[noreturn]] void HangUpWhileWatched() {
  alarm(HangGuardSeconds);
  setenv("WAYLAND_DISPLAY", "wayland-watch", 1);
  TPair pair;
  const TWaylandHangUpWatch watch(pair.Client());
  close(pair.Compositor());
  WaitLikeSdl();
}

// The watch ends (and its end returns) on a live connection; the
// compositor's end closes after it.
[[noreturn]] void HangUpAfterTheWatch() {
  alarm(HangGuardSeconds);
  TPair pair;
  { const TWaylandHangUpWatch watch(pair.Client()); }
  close(pair.Compositor());
  pollfd hungUp{pair.Client(), 0, 0};
  if (poll(&hungUp, 1, -1) != 1) std::_Exit(4);
  std::_Exit(0);
}

TEST(WaylandHangUpWatch, TheCompositorGoneWhileWatchedEndsTheProgramWithItsLine) {
  EXPECT_EXIT(HangUpWhileWatched(), testing::ExitedWithCode(1), "^lost the connection to the display wayland-watch\n$");
}

TEST(WaylandHangUpWatch, OverBeforeTheCompositorGoesTheProgramGoesOn) {
  EXPECT_EXIT(HangUpAfterTheWatch(), testing::ExitedWithCode(0), "^$");
}

}  // namespace
