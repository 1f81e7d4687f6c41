// The SDL backend's loop on a real X server (an Xvfb of the test's own):
// events that Xlib has already read off the socket wake the loop, though no
// poll() on the socket would ever see them; a click read together with the
// window's first focus is a press.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <utility>
#include <mutex>
#include <string>
#include <thread>

#include "platform/forms/application.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/x11/x11_window_of.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// An Xvfb that ends with the test program; its display number, or -1.
int StartXvfb() {
  int number[2];
  if (pipe(number) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(number[0]);
    const std::string fd = std::to_string(number[1]);
    // -noreset, as tests/desktop/session.py says why.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(number[1]);
  // Xvfb writes the number, then a newline: the pipe stays open until that has come too, or
  // the newline's write fails and Xvfb ends (seen when this process ran between the two).
  std::string text;
  char c = 0;
  while (pid > 0 && text.size() < 16) {
    const ssize_t got = read(number[0], &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || c == '\n') break;
    text += c;
  }
  close(number[0]);
  return c == '\n' && !text.empty() ? std::atoi(text.c_str()) : -1;
}

// Sends the window WM_DELETE_WINDOW, as a window manager's close box does.
void SendClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XSendEvent(display, window, False, NoEventMask, &event);
}

// Wakes a loop that sleeps past the hang guard with a close of its own, and
// says whether it had to.
class TWatchdog {
 public:
  explicit TWatchdog(Window window) : thread_([this, window] { Watch(window); }) {}
  ~TWatchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;
  bool Barked() const { return barked_; }

 private:
  void Watch(Window window) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (woken_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
    barked_ = true;
    Display* own = XOpenDisplay(nullptr);
    if (!own) return;
    SendClose(own, window);
    XCloseDisplay(own);
  }
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  bool barked_ = false;
  std::thread thread_;
};

class TX11WaitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = StartXvfb();
    if (display_ < 0) return;
    setenv("DISPLAY", std::string(":").append(std::to_string(display_)).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // No bus: this is about the X socket alone.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    Application.Initialize();
  }
  void SetUp() override {
    if (display_ < 0) GTEST_SKIP() << "no Xvfb to run an X server";
  }
  // "Vue", 200 x 100, not shown yet.
  static std::unique_ptr<TBackendWindow> OpenVue() {
    TWindowParams params;
    params.Width = 200;
    params.Height = 100;
    params.Caption = "Vue";
    return Application.Backend().OpenWindow(params);
  }
  // "Danses" at (10, 10) on it.
  static std::unique_ptr<TBackendButton> AddDanses(TBackendWindow& window, decltype(TButtonParams::OnPress) onPress) {
    TButtonParams button;
    button.Bounds = {10, 10, 85, 35};
    button.Caption = "Danses";
    button.OnPress = std::move(onPress);
    return window.AddButton(button);
  }
  static int display_;
};
int TX11WaitTest::display_ = -1;

// A click whose handler makes a round trip (as a present, a property read or
// a keymap query does) after the window was sent a close: Xlib reads the
// close into its queue on the way, and SDL, which pumped before the click
// was handled, does not look again before the loop waits.
TEST_F(TX11WaitTest, AnEventXlibHasAlreadyReadEndsTheWait) {
  std::unique_ptr<TBackendWindow> window = OpenVue();
  const TX11Window x11 = X11WindowOf(static_cast<TSdlWindow*>(window.get())->Native());
  ASSERT_NE(x11.Connection, nullptr);
  auto* display = static_cast<Display*>(x11.Connection);
  const std::unique_ptr<TBackendButton> danses = AddDanses(*window, [&] {
    SendClose(display, x11.Id);
    XSync(display, False);
  });
  window->Show();
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event click{};
    click.type = type;
    click.button.windowID = static_cast<TSdlWindow*>(window.get())->Id();
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 40;
    click.button.y = 20;
    ASSERT_EQ(SDL_PushEvent(&click), 1);
  }
  bool barked = false;
  {
    const TWatchdog watchdog(x11.Id);
    Application.Backend().Run(*window);
    barked = watchdog.Barked();
  }
  EXPECT_FALSE(barked) << "the loop slept with the close in Xlib's queue";
}

// With no window manager SDL gives a window it shows the focus itself, and
// drops a click it reads within 10 ms of a focus change: a program that reads
// its events late (a loaded machine) read the focus and a click that came
// after it together, and the click did nothing.
TEST_F(TX11WaitTest, AClickReadWithTheWindowsFirstFocusIsAPress) {
  std::unique_ptr<TBackendWindow> window = OpenVue();
  const TX11Window x11 = X11WindowOf(static_cast<TSdlWindow*>(window.get())->Native());
  ASSERT_NE(x11.Connection, nullptr);
  int presses = 0;
  const std::unique_ptr<TBackendButton> danses = AddDanses(*window, [&] { ++presses; });
  window->Show();
  // A person's click on the button, through the server as a pointer's is,
  // before the program has read anything since it showed the window.
  Display* own = XOpenDisplay(nullptr);
  ASSERT_NE(own, nullptr);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(own, x11.Id, DefaultRootWindow(own), 40, 20, &x, &y, &child);
  XTestFakeMotionEvent(own, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(own, Button1, True, CurrentTime);
  XTestFakeButtonEvent(own, Button1, False, CurrentTime);
  XSync(own, False);
  XCloseDisplay(own);
  // Into the program's queue, all of it, to be read in one go.
  XSync(static_cast<Display*>(x11.Connection), False);
  Application.Backend().ProcessEvents();
  EXPECT_EQ(presses, 1);
}

}  // namespace
