// The X connection under SDL's windows, for a loop that waits on it itself.
#pragma once

#include <SDL.h>

class TX11Connection {
 public:
  TX11Connection() = default;
  // The connection of window's display; none off X11.
  explicit TX11Connection(SDL_Window* window);
  bool Exists() const { return display_ != nullptr; }
  // Display*, for the Xlib calls of the SDL backend's own files.
  void* XDisplay() const { return display_; }
  int Fd() const;
  // Sends what is buffered, and tells whether events are already read and
  // waiting in Xlib's queue, where no poll() on the socket would see them.
  bool HasQueuedEvents() const;

 private:
  void* display_ = nullptr;  // Display*, kept out of this header
};
