// The compositor check: the socket found as libwayland finds it, a
// non-blocking connect, and a wl_display.sync, which every compositor
// answers (with the callback's done, or with an error), read whole.
#include "platform/sdl/wayland/wayland_display_probe.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/basics/exceptions.h"
#include "platform/posix/deadline_io.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

enum TRead { rdComplete, rdTimedOut, rdClosed };

// Reads size bytes however they trickle in, all of them by the deadline.
TRead ReadAll(int fd, unsigned char* data, std::size_t size, long long deadline) {
  std::size_t got = 0;
  while (got < size) {
    if (!WaitFor(fd, POLLIN, deadline)) return rdTimedOut;
    const ssize_t count = recv(fd, data + got, size - got, 0);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return rdClosed;
    if (count > 0) got += static_cast<std::size_t>(count);
  }
  return rdComplete;
}

// wl_display (object 1) sync (opcode 0) with the new callback's id 2: three
// words in the host's byte order, the second the message's size over its opcode.
TWaylandAnswer RoundTrip(int fd, long long deadline) {
  const std::uint32_t sync[3] = {1, 12u << 16 | 0u, 2};
  if (send(fd, sync, sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync)) return waAbsent;
  // The first event back, whichever: its header's second word holds its size.
  std::uint32_t header[2];
  TRead read = ReadAll(fd, reinterpret_cast<unsigned char*>(header), sizeof header, deadline);
  if (read == rdComplete) {
    const std::size_t size = header[1] >> 16;
    if (size < sizeof header) return waAbsent;
    unsigned char rest[4096];
    read = ReadAll(fd, rest, std::min(size - sizeof header, sizeof rest), deadline);
  }
  return read == rdComplete ? waAnswers : read == rdTimedOut ? waSilent : waAbsent;
}

}  // namespace

std::string WaylandSocketPath(const std::string& name, const std::string& runtimeDir) {
  if (!name.empty() && name[0] == '/') return name;
  if (runtimeDir.empty()) return {};
  return runtimeDir + "/" + (name.empty() ? std::string("wayland-0") : name);
}

TWaylandAnswer ProbeWaylandSocket(const std::string& path, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return waAbsent;
  std::memcpy(address.sun_path, path.data(), path.size());
  TFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.Get() < 0) return waAbsent;
  if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A unix socket whose backlog is full makes the connect wait.
    if (errno != EINPROGRESS && errno != EAGAIN) return waAbsent;
    if (!WaitFor(socket.Get(), POLLOUT, deadline)) return waSilent;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return waAbsent;
  }
  return RoundTrip(socket.Get(), deadline);
}

void GuardWaylandDisplay(bool xTaken) {
  const std::string driver = Env("SDL_VIDEODRIVER");
  if (driver != "wayland" && (!driver.empty() || xTaken)) return;
  // A socket handed over already connected is the caller's to vouch for.
  if (!Env("WAYLAND_SOCKET").empty()) return;
  const std::string path = WaylandSocketPath(Env("WAYLAND_DISPLAY"), Env("XDG_RUNTIME_DIR"));
  if (ProbeWaylandSocket(path, WaylandAnswerTimeoutMs) == waSilent)
    throw Exception("the Wayland display \"" + path + "\" did not answer within " +
                    std::to_string(WaylandAnswerTimeoutMs / 1000) + " s");
}
