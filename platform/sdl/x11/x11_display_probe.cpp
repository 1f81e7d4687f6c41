// The display check: DISPLAY read as Xlib reads it, a non-blocking connect
// (the abstract socket first, as Xlib on Linux), the 12 bytes of an X
// connection setup, to which every server replies, and all of its reply.
#include "platform/sdl/x11/x11_display_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/basics/exceptions.h"
#include "platform/posix/deadline_io.h"

namespace {

struct TDisplayName {
  std::string Host;  // empty: this machine, over a unix socket
  int Number = 0;
};

// "[protocol/][host]:number[.screen]"; none for forms we do not check.
std::optional<TDisplayName> ParseDisplay(const std::string& display) {
  if (display.empty() || display[0] == '/') return std::nullopt;
  std::string rest = display;
  std::string protocol;
  const std::size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    protocol = rest.substr(0, slash);
    rest.erase(0, slash + 1);
  }
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos || (colon > 0 && rest[colon - 1] == ':')) return std::nullopt;  // DECnet "::"
  TDisplayName name;
  name.Host = rest.substr(0, colon);
  if (name.Host == "unix" || protocol == "unix" || protocol == "local") name.Host.clear();
  const std::string number = rest.substr(colon + 1, rest.find('.', colon) - colon - 1);
  if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  name.Number = std::atoi(number.c_str());
  return name;
}

// A non-blocking stream socket of the family, closed with its owner.
class TSocket : public TFd {
 public:
  explicit TSocket(int family) : TFd(socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
};

enum TConnect { coConnected, coRefused, coTimedOut };

TConnect Connect(const TSocket& socket, const sockaddr* address, socklen_t length, long long deadline) {
  if (socket.Get() < 0) return coRefused;
  if (connect(socket.Get(), address, length) == 0) return coConnected;
  if (errno != EINPROGRESS && errno != EAGAIN) return coRefused;
  if (!WaitFor(socket.Get(), POLLOUT, deadline)) return coTimedOut;
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? coConnected : coRefused;
}

enum TRead { rdComplete, rdTimedOut, rdClosed };

// Reads size bytes however they trickle in, all of them by the deadline.
TRead ReadAll(const TSocket& socket, unsigned char* data, std::size_t size, long long deadline) {
  std::size_t got = 0;
  while (got < size) {
    if (!WaitFor(socket.Get(), POLLIN, deadline)) return rdTimedOut;
    const ssize_t count = recv(socket.Get(), data + got, size - got, 0);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return rdClosed;
    if (count > 0) got += static_cast<std::size_t>(count);
  }
  return rdComplete;
}

// The connection setup, little-endian, protocol 11.0 and no authorisation:
// a server answers it with success, failure or a demand for more, all fine.
// The whole reply is read, as Xlib will wait for all of it: its 8 bytes of
// header, whatever the answer, end with the length of the rest in 4-byte units.
TDisplayAnswer Greet(const TSocket& socket, long long deadline) {
  static constexpr unsigned char Setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (send(socket.Get(), Setup, sizeof Setup, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof Setup)) return daAbsent;
  unsigned char header[8];
  TRead read = ReadAll(socket, header, sizeof header, deadline);
  if (read == rdComplete) {
    std::vector<unsigned char> rest(4 * static_cast<std::size_t>(header[6] | header[7] << 8));
    read = ReadAll(socket, rest.data(), rest.size(), deadline);
  }
  return read == rdComplete ? daAnswers : read == rdTimedOut ? daSilent : daAbsent;
}

TDisplayAnswer ProbeUnix(int number, long long deadline, TFd& kept) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    TSocket socket(AF_UNIX);
    switch (Connect(socket, reinterpret_cast<const sockaddr*>(&address), length, deadline)) {
      case coConnected: {
        const TDisplayAnswer answer = Greet(socket, deadline);
        if (answer == daAnswers) kept = std::move(socket);
        return answer;
      }
      case coTimedOut:
        return daSilent;
      case coRefused:
        break;
    }
  }
  return daAbsent;
}

TDisplayAnswer ProbeTcp(const std::string& host, int number, long long deadline, TFd& kept) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found) != 0) return daAbsent;
  TDisplayAnswer answer = daAbsent;
  for (const addrinfo* entry = found; entry && answer == daAbsent; entry = entry->ai_next) {
    TSocket socket(entry->ai_family);
    switch (Connect(socket, entry->ai_addr, entry->ai_addrlen, deadline)) {
      case coConnected:
        answer = Greet(socket, deadline);
        if (answer == daAnswers) kept = std::move(socket);
        break;
      case coTimedOut:
        answer = daSilent;
        break;
      case coRefused:
        break;
    }
  }
  freeaddrinfo(found);
  return answer;
}

}  // namespace

TDisplayAnswer ProbeX11Display(const std::string& display, int timeoutMs, TFd* kept) {
  const auto name = ParseDisplay(display);
  if (!name) return daUnchecked;
  const long long deadline = NowMs() + timeoutMs;
  TFd connection;
  const TDisplayAnswer answer = name->Host.empty() ? ProbeUnix(name->Number, deadline, connection)
                                                   : ProbeTcp(name->Host, name->Number, deadline, connection);
  if (kept) *kept = std::move(connection);
  return answer;
}

TFd GuardX11Display() {
  const char* display = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!display || !*display || (driver && std::strcmp(driver, "x11") != 0)) return TFd();
  TFd connection;
  if (ProbeX11Display(display, X11AnswerTimeoutMs, &connection) == daSilent)
    throw Exception("the X display \"" + std::string(display) + "\" did not answer within " +
                    std::to_string(X11AnswerTimeoutMs / 1000) + " s");
  return connection;
}
