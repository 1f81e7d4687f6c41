// Bounded waits on a socket: a signal that interrupts the wait does not end it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/posix/deadline_io.h"

namespace {

volatile std::sig_atomic_t Interruptions = 0;

// SIGALRM every 10 ms for the fixture's life, with a handler that only counts:
// any poll() under way when it comes returns EINTR.
class TAlarms {
 public:
  TAlarms() {
    struct sigaction action {};
    action.sa_handler = [](int) { Interruptions = Interruptions + 1; };
    sigaction(SIGALRM, &action, &before_);
    const itimerval every{{0, 10000}, {0, 10000}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~TAlarms() {
    const itimerval none{};
    setitimer(ITIMER_REAL, &none, nullptr);
    sigaction(SIGALRM, &before_, nullptr);
  }
  TAlarms(const TAlarms&) = delete;
  TAlarms& operator=(const TAlarms&) = delete;

 private:
  struct sigaction before_ {};
};

// Writes a byte to fd after a while, from a thread that takes no alarm, so
// that they all land in the waiting thread.
std::thread WriteLater(int fd) {
  return std::thread([fd] {
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(write(fd, "x", 1), 1);
  });
}

TEST(DeadlineIo, ASignalDoesNotEndTheWait) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const TFd reader(pair[0]);
  const TFd writer(pair[1]);
  Interruptions = 0;
  bool ready = false;
  {
    const TAlarms alarms;
    std::thread later = WriteLater(writer.Get());
    ready = WaitFor(reader.Get(), POLLIN, NowMs() + 10000);
    later.join();
  }
  EXPECT_TRUE(ready) << "the wait ended with the first signal";
  EXPECT_GT(Interruptions, 0) << "no signal came: the test tried nothing";
}

}  // namespace
