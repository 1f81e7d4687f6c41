// How many descriptors the process may still open, for start-ups that must
// know before they begin: libdbus and GLib end the process (abort, trap)
// when a descriptor they need cannot be had, instead of failing a call.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

// Counted up to atMost by taking them (copies of one open descriptor, or of
// /dev/null) and giving them back, so that the count is the system's own:
// the limit less what is open, wherever those sit.
inline int FreeDescriptors(int atMost) {
  int source = -1;
  for (int fd = 0; fd <= 2 && source < 0; ++fd)
    if (fcntl(fd, F_GETFD) >= 0) source = fd;
  const int own = source < 0 ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
  if (source < 0 && own < 0) return 0;
  std::vector<int> taken;
  if (own >= 0) taken.push_back(own);
  const int from = own >= 0 ? own : source;
  while (static_cast<int>(taken.size()) < atMost) {
    const int copy = fcntl(from, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) break;
    taken.push_back(copy);
  }
  const int free = static_cast<int>(taken.size());
  for (const int fd : taken) close(fd);
  return free;
}

// "too many open files: 4 descriptors free, 7 needed (ulimit -n 9)".
inline std::string TooManyOpenFiles(int free, int needed) {
  std::string text = "too many open files: " + std::to_string(free) + " descriptors free, " +
                     std::to_string(needed) + " needed";
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    text += " (ulimit -n " + std::to_string(limit.rlim_cur) + ")";
  return text;
}
