// Ending the program when the compositor hangs up while SDL waits on it in a
// loop of its own: showing a window, SDL dispatches until the first configure
// comes, and on a dead connection it goes round for ever.
#pragma once

#include <SDL.h>

#include <thread>

class TWaylandHangUpWatch {
 public:
  // Watches window's Wayland connection while it lives; nothing off Wayland.
  explicit TWaylandHangUpWatch(SDL_Window* window);
  // Watches the connection on socket fd (-1: none).
  explicit TWaylandHangUpWatch(int fd);
  ~TWaylandHangUpWatch();
  TWaylandHangUpWatch(const TWaylandHangUpWatch&) = delete;
  TWaylandHangUpWatch& operator=(const TWaylandHangUpWatch&) = delete;

 private:
  // A thread of its own, since the one that waits is SDL's: it only polls the
  // socket, and on a hang-up ends the program with its line (wayland_display_lost.h).
  static void Watch(int fd, int stop);

  int stop_[2] = {-1, -1};  // written to end the watch
  std::thread thread_;
};
