// Waiting on a window system's descriptor and GLib's default main context
// together (the bridge's D-Bus traffic is dispatched there): one poll(),
// no timer of our own, so an idle program uses no CPU.
#pragma once

#include <poll.h>

#include <vector>

class TGlibWait {
 public:
  // Takes ownership of the default context for this thread at the first
  // wait once GLib is loaded.
  TGlibWait();
  ~TGlibWait();
  TGlibWait(const TGlibWait&) = delete;
  TGlibWait& operator=(const TGlibWait&) = delete;

  // Blocks until fd is readable or a GLib source is ready (or timeoutMs
  // passes, -1 for never), dispatches GLib's ready sources, and tells
  // whether fd is readable.
  bool Wait(int fd, int timeoutMs = -1);
  // Dispatches whatever GLib has ready now, without blocking.
  void DispatchPending();

 private:
  bool Iterate(int fd, int timeoutMs);
  bool PollAlone(int fd, int timeoutMs);
  std::vector<pollfd> fds_;
  bool acquired_ = false;
  bool owner_ = false;
};
