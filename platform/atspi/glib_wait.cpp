// GLib's main context stepped by hand: prepare, query its descriptors,
// poll them with ours, check, dispatch. Until GLib is loaded there is no
// source of its to wait on, and the wait is ours alone.
#include "platform/atspi/glib_wait.h"

#include "platform/atspi/atk_library.h"

TGlibWait::TGlibWait() = default;

TGlibWait::~TGlibWait() {
  if (owner_) AtkCalls().MainContextRelease(nullptr);
}

bool TGlibWait::Wait(int fd, int timeoutMs) { return Iterate(fd, timeoutMs); }

void TGlibWait::DispatchPending() {
  if (AtkLibraryLoaded()) Iterate(-1, 0);
}

// GLib's descriptors are polled as they are: a GPollFD is a pollfd on Unix.
static_assert(sizeof(GPollFD) == sizeof(pollfd));

bool TGlibWait::Iterate(int fd, int timeoutMs) {
  if (!AtkLibraryLoaded()) return PollAlone(fd, timeoutMs);
  const TAtkLibrary& glib = AtkCalls();
  if (!acquired_) {
    acquired_ = true;
    owner_ = glib.MainContextAcquire(nullptr);
  }
  GMainContext* context = glib.MainContextDefault();
  gint priority = 0;
  glib.MainContextPrepare(context, &priority);
  gint glibTimeout = -1;
  // Slot 0 is ours; GLib's follow.
  gint capacity = fds_.size() > 1 ? static_cast<gint>(fds_.size()) - 1 : 8;
  gint count = 0;
  for (;;) {
    fds_.resize(static_cast<std::size_t>(capacity) + 1);
    count = glib.MainContextQuery(context, priority, &glibTimeout, reinterpret_cast<GPollFD*>(fds_.data() + 1),
                                  capacity);
    if (count <= capacity) break;
    capacity = count;
  }
  fds_.resize(static_cast<std::size_t>(count) + 1);
  fds_[0] = {fd, static_cast<short>(fd >= 0 ? POLLIN : 0), 0};
  int timeout = timeoutMs;
  if (glibTimeout >= 0 && (timeout < 0 || glibTimeout < timeout)) timeout = glibTimeout;
  if (poll(fds_.data(), fds_.size(), timeout) < 0)
    for (pollfd& entry : fds_) entry.revents = 0;  // interrupted: nothing is ready
  if (glib.MainContextCheck(context, priority, reinterpret_cast<GPollFD*>(fds_.data() + 1), count))
    glib.MainContextDispatch(context);
  return fd >= 0 && (fds_[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool TGlibWait::PollAlone(int fd, int timeoutMs) {
  pollfd entry{fd, static_cast<short>(fd >= 0 ? POLLIN : 0), 0};
  if (poll(&entry, 1, timeoutMs) <= 0) return false;
  return fd >= 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}
