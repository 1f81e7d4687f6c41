// A window of ours destroyed by another client (xdotool windowclose, a task
// killer): closed, as if its close box had been pressed, and what we still
// ask of it afterwards is no fatal X error.
#pragma once

#include <SDL.h>

class TX11WindowGone {
 public:
  // Watches window's X window; does nothing off X11. When it goes, a close
  // event for window is queued for the loop.
  explicit TX11WindowGone(SDL_Window* window);
  ~TX11WindowGone();
  TX11WindowGone(const TX11WindowGone&) = delete;
  TX11WindowGone& operator=(const TX11WindowGone&) = delete;

  // Whether another client has destroyed it (known from its destruction, or
  // from a request on it that failed since).
  bool Gone() const;
  // Destroys the watched window, which it takes over. One already gone needs
  // care: SDL waits for it to be unmapped, which it never will be now, and
  // the errors of destroying it must come in at once, while they are still
  // taken as such (SDL puts Xlib's fatal handler back as it closes the display).
  void Destroy(SDL_Window* window) const;

 private:
  static int SDLCALL Watch(void* self, SDL_Event* event);
  // Marks the watched window with this X id gone; false when none is.
  static bool MarkGone(unsigned long xwindow);
  friend struct TX11ErrorHandler;

  Uint32 windowId_;
  void* display_ = nullptr;  // Display*, kept out of this header
  unsigned long xwindow_ = 0;
  bool gone_ = false;
  bool closeQueued_ = false;
  // The live watches, linked, so that the error handler finds them without
  // any storage that static destruction could take away before the windows.
  TX11WindowGone* next_ = nullptr;
};
