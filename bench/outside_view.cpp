// The outside view: Xvfb started with -displayfd, the program's window found
// by its map on the root, its image read with XGetImage, and the process read
// from /proc (the syscall it sleeps in, smaps_rollup, maps).
#include "bench/outside_view.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

extern char** environ;

namespace outside {

namespace {

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// A window gone between its map and our read is the program's business.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// How often to look again while a program starts: often enough that the
// look's grain is well under the figures it measures.
constexpr long LookAgainNs = 200000;

void Nap() {
  const timespec nap{0, LookAgainNs};
  nanosleep(&nap, nullptr);
}

// Only against a wait that would never end (a program whose window never
// shows its settled picture again): every start takes well under a second.
constexpr long long HangGuardNs = 20000000000LL;

// Whether a wait begun at startNs has run into the guard.
bool PastGuard(long long startNs) { return NowNs() - startNs > HangGuardNs; }

}  // namespace

bool IsVue(Display* display, Window window) {
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return false;
  const bool vue = std::strcmp(name, "Vue") == 0;
  XFree(name);
  return vue;
}

TPrivateDisplay& TPrivateDisplay::Instance() {
  static TPrivateDisplay display;
  return display;
}

TPrivateDisplay::TPrivateDisplay() {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    dup2(pipeFds[1], 3);  // -displayfd writes the number there once clients are taken
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  char number[32] = {};
  std::size_t got = 0;
  while (got < sizeof number - 1) {
    const ssize_t n = read(pipeFds[0], number + got, sizeof number - 1 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (std::memchr(number, '\n', got)) break;
  }
  close(pipeFds[0]);
  if (got == 0) return;
  name_ = std::to_string(std::atoi(number));
  name_.insert(name_.begin(), ':');
  display_ = XOpenDisplay(name_.c_str());
  if (!display_) return;
  XSetErrorHandler(IgnoreXError);
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
}

TPrivateDisplay::~TPrivateDisplay() {
  if (display_) XCloseDisplay(display_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

TStartedProgram::TStartedProgram(const std::string& program, const std::string& folder,
                                 const std::vector<std::string>& env) {
  Display* display = TPrivateDisplay::Instance().Connection();
  XSync(display, True);  // earlier programs' maps are not this one's
  std::vector<std::string> text = env;
  std::vector<char*> envp;
  for (std::string& entry : text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  startNs_ = NowNs();
  pid_ = fork();
  if (pid_ == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
}

TStartedProgram::~TStartedProgram() {
  if (pid_ <= 0) return;
  if (!ended_) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool TStartedProgram::Alive() const {
  if (ended_ || pid_ <= 0) return false;
  if (waitpid(pid_, nullptr, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

double TStartedProgram::Elapsed() const { return static_cast<double>(NowNs() - startNs_) / 1e9; }

bool TStartedProgram::WaitForWindow() {
  Display* display = TPrivateDisplay::Instance().Connection();
  const long long startNs = NowNs();
  while (Alive() && !PastGuard(startNs)) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || !IsVue(display, event.xmap.window)) continue;
      window_ = event.xmap.window;
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display, window_, &attributes)) continue;
      width_ = attributes.width;
      height_ = attributes.height;
      return true;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 10);  // and a look at whether the program still runs
  }
  return false;
}

TPixels TStartedProgram::Pixels() const {
  Display* display = TPrivateDisplay::Instance().Connection();
  XImage* image = XGetImage(display, window_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                            AllPlanes, ZPixmap);
  if (!image) return {};
  TPixels pixels(image->data, image->data + static_cast<std::ptrdiff_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return pixels;
}

bool TStartedProgram::WaitForPixels(const TPixels& settled) {
  const long long startNs = NowNs();
  while (Alive() && !PastGuard(startNs)) {
    if (Pixels() == settled) return true;
    Nap();
  }
  return false;
}

namespace {

// The longest bounded wait of a program's start (the accessibility bus's
// address asked for, 1.5 s); a wait longer than this is one for input, a
// timer of an idle loop (GLib's seconds timers) at most.
constexpr long long StartWaitMs = 2000;

// Whether the line of /proc/<pid>/syscall is a wait for input: poll with
// no end, or over more than one descriptor with a far one (a loop's wait
// beside GLib's timers; libdbus's blocking call waits on its one socket
// for 25 s), epoll_wait alike, ppoll or select with none.
bool WaitsForInput(const std::string& line) {
  std::istringstream fields(line);
  long number = -1;
  fields >> number;
  unsigned long long args[6] = {};
  for (auto& arg : args) fields >> std::hex >> arg;
  if (!fields) return false;
  const auto noEnd = [](unsigned long long timeout) { return static_cast<int>(timeout & 0xffffffffULL) < 0; };
  const auto far = [](unsigned long long timeout) {
    const auto ms = static_cast<int>(static_cast<unsigned>(timeout & 0xffffffffULL));
    return ms < 0 || ms > StartWaitMs;
  };
  switch (number) {
    case 7:  // poll
      return noEnd(args[2]) || (args[1] > 1 && far(args[2]));
    case 271:  // ppoll
      return args[2] == 0;
    case 23:   // select
    case 270:  // pselect6
      return args[4] == 0;
    case 232:  // epoll_wait
    case 281:  // epoll_pwait
      return noEnd(args[3]) || far(args[3]);
    default:
      return false;
  }
}

}  // namespace

bool TStartedProgram::WaitUntilResting() const {
  const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
  const long long startNs = NowNs();
  while (Alive() && !PastGuard(startNs)) {
    std::ifstream syscall(path);
    std::string line;
    if (std::getline(syscall, line) && WaitsForInput(line)) return true;
    Nap();
  }
  return false;
}

bool TStartedProgram::WaitUntilBackInItsLoop(const TPixels& settled) {
  if (!WaitUntilResting()) return false;
  Display* display = TPrivateDisplay::Instance().Connection();
  const GC gc = XCreateGC(display, window_, 0, nullptr);
  XSetForeground(display, gc, 0x123456);  // in no settled picture's corner
  XFillRectangle(display, window_, gc, 0, 0, 8, 8);
  XFreeGC(display, gc);
  XClearArea(display, window_, 0, 0, 8, 8, True);  // its background stays; an expose comes
  XSync(display, False);
  return WaitForPixels(settled) && WaitUntilResting();
}

long TStartedProgram::ResidentKb() const {
  std::ifstream rollup("/proc/" + std::to_string(pid_) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);)
    if (line.rfind("Rss:", 0) == 0) return std::atol(line.c_str() + 4);
  return 0;
}

int TStartedProgram::LibrariesMapped() const {
  std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
  std::set<std::string> libraries;
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    const std::size_t base = path.rfind('/');
    if (path.find(".so", base) != std::string::npos) libraries.insert(path);
  }
  return static_cast<int>(libraries.size());
}

}  // namespace outside
