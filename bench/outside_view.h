// A program's start watched from outside, as a person's desktop sees it: an
// Xvfb of the benchmark's own, the program forked and exec'd on it, its window
// "Vue" mapped and its pixels read back until they are its settled picture,
// and what the kernel says of the process once it waits for input (resident
// size, libraries mapped).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace outside {

// Whether window is the program's main window, by its title "Vue".
bool IsVue(Display* display, Window window);

// An Xvfb for the process's life, started on first use on a display number
// it picks itself; never reset, so nothing made anew meets a waiting client.
class TPrivateDisplay {
 public:
  static TPrivateDisplay& Instance();
  ~TPrivateDisplay();
  TPrivateDisplay(const TPrivateDisplay&) = delete;
  TPrivateDisplay& operator=(const TPrivateDisplay&) = delete;

  bool Up() const { return display_ != nullptr; }
  const std::string& Name() const { return name_; }
  Display* Connection() const { return display_; }

 private:
  TPrivateDisplay();
  pid_t server_ = 0;
  std::string name_;
  Display* display_ = nullptr;
};

// A window's pixels as XGetImage gives them: its image's bytes, row after row.
using TPixels = std::vector<char>;

// One start of a program on the private display, from fork; ended (SIGTERM,
// reaped) when it goes.
class TStartedProgram {
 public:
  // Runs program in folder with env ("NAME=value" each) in place of ours.
  TStartedProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& env);
  ~TStartedProgram();
  TStartedProgram(const TStartedProgram&) = delete;
  TStartedProgram& operator=(const TStartedProgram&) = delete;

  // Waits for its window "Vue" to be mapped; false when it ended first (or
  // ran into the waits' hang guard, 20 s, as each wait below can).
  bool WaitForWindow();
  // The window's pixels now.
  TPixels Pixels() const;
  // Reads the pixels again and again until they are settled; false when
  // the program ended first.
  bool WaitForPixels(const TPixels& settled);
  // Waits until its main thread sleeps in a wait for input (poll, select,
  // epoll); false when it ended first.
  bool WaitUntilResting() const;
  // Draws over a corner of its window and exposes it, then waits for the
  // program to paint settled over it and sleep again: a wait that looked
  // like rest but was inside some start-up step (a reply awaited without
  // end) cannot paint, so after this the program has been back in its loop.
  bool WaitUntilBackInItsLoop(const TPixels& settled);
  // Seconds from the fork to now.
  double Elapsed() const;
  // Its resident size in kB and the shared libraries it maps.
  long ResidentKb() const;
  int LibrariesMapped() const;

 private:
  bool Alive() const;
  pid_t pid_ = 0;
  Window window_ = 0;
  int width_ = 0;
  int height_ = 0;
  mutable bool ended_ = false;
  long long startNs_ = 0;
};

}  // namespace outside
