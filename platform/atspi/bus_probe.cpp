// The bus checks: D-Bus addresses read as far as unix sockets go, a raw
// non-blocking connect and the first line of the authentication exchange
// (libdbus itself blocks without limit there), and one bounded method call.
#include "platform/atspi/bus_probe.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/posix/deadline_io.h"

namespace {

struct TUnixAddress {
  std::string Path;
  bool Abstract = false;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// D-Bus escapes bytes in values as %XX.
std::optional<std::string> Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = HexDigit(value[i + 1]);
    const int low = HexDigit(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The socket of a unix: entry; none when it names none or is malformed.
std::optional<TUnixAddress> ParseUnixEntry(const std::string& entry) {
  std::size_t start = entry.find(':') + 1;
  while (start <= entry.size()) {
    std::size_t end = entry.find(',', start);
    if (end == std::string::npos) end = entry.size();
    const std::string pair = entry.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos) {
      const std::string key = pair.substr(0, equals);
      if (key == "path" || key == "abstract") {
        auto value = Unescape(pair.substr(equals + 1));
        if (!value || value->empty()) return std::nullopt;
        return TUnixAddress{*value, key == "abstract"};
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

// A socket connected to address with the credentials byte and a bare AUTH
// sent: every server answers that with the mechanisms it offers (REJECTED
// ...), so the socket reads once the bus speaks. Invalid, with answer set,
// when nothing takes the connection by the deadline.
TFd Knock(const TUnixAddress& address, long long deadline, TBusAnswer& answer) {
  answer = baAbsent;
  sockaddr_un socketAddress{};
  socketAddress.sun_family = AF_UNIX;
  // An abstract name starts with a zero byte in place of a path.
  const std::size_t offset = address.Abstract ? 1 : 0;
  if (address.Path.size() + offset >= sizeof(socketAddress.sun_path)) return TFd();
  std::memcpy(socketAddress.sun_path + offset, address.Path.data(), address.Path.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + address.Path.size() + (address.Abstract ? 0 : 1));

  TFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) return TFd();
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&socketAddress), length) != 0) {
    if (errno != EINPROGRESS && errno != EAGAIN) return TFd();
    if (!WaitFor(fd.Get(), POLLOUT, deadline)) {
      answer = baSilent;
      return TFd();
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return TFd();
  }
  static constexpr char Hello[] = "\0AUTH\r\n";
  if (send(fd.Get(), Hello, sizeof Hello - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof Hello - 1)) return TFd();
  answer = baSilent;
  return fd;
}

TBusAnswer ProbeUnix(const TUnixAddress& address, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  TBusAnswer answer = baAbsent;
  const TFd fd = Knock(address, deadline, answer);
  if (fd.Get() < 0) return answer;
  if (!WaitFor(fd.Get(), POLLIN, deadline)) return baSilent;
  char reply[64];
  const ssize_t got = recv(fd.Get(), reply, sizeof reply, 0);
  return got > 0 ? baAnswers : baAbsent;
}

}  // namespace

std::string FirstAddressEntry(const std::string& address) { return address.substr(0, address.find(';')); }

TFd KnockOnBus(const std::string& address) {
  const std::string entry = FirstAddressEntry(address);
  if (entry.compare(0, 5, "unix:") != 0) return TFd();
  const auto unixAddress = ParseUnixEntry(entry);
  TBusAnswer answer = baAbsent;
  return unixAddress ? Knock(*unixAddress, NowMs(), answer) : TFd();
}

TBusAnswer ProbeBus(const std::string& address, int timeoutMs) {
  const std::string entry = FirstAddressEntry(address);
  if (entry.empty()) return baAbsent;
  if (entry.compare(0, 5, "unix:") != 0) return baUnchecked;
  const auto unixAddress = ParseUnixEntry(entry);
  return unixAddress ? ProbeUnix(*unixAddress, timeoutMs) : baAbsent;
}

void TBusConnectionCloser::operator()(DBusConnection* connection) const {
  dbus_connection_close(connection);
  dbus_connection_unref(connection);
}

namespace {

struct TMessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};

using TConnection = TBusConnection;
using TMessage = std::unique_ptr<DBusMessage, TMessageUnref>;

// One call, its reply awaited at most timeoutMs; null on error or timeout.
TMessage Call(DBusConnection* bus, const char* destination, const char* path, const char* interface,
              const char* method, int timeoutMs) {
  const TMessage call(dbus_message_new_method_call(destination, path, interface, method));
  if (!call) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  TMessage reply(dbus_connection_send_with_reply_and_block(bus, call.get(), std::max(timeoutMs, 1), &error));
  dbus_error_free(&error);
  return reply;
}

// A private connection that the bus has greeted. libdbus's own greeting
// (dbus_bus_register) waits 25 s for a bus that authenticates and then says
// nothing; ours waits as long as we say.
TConnection Greeted(const std::string& address, long long deadline) {
  if (ProbeBus(address, static_cast<int>(deadline - NowMs())) != baAnswers) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  TConnection bus(dbus_connection_open_private(FirstAddressEntry(address).c_str(), &error));
  dbus_error_free(&error);
  if (!bus) return nullptr;
  // Its going away is no reason for us to exit.
  dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
  if (!Call(bus.get(), DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello",
            static_cast<int>(deadline - NowMs())))
    return nullptr;
  return bus;
}

}  // namespace

bool BusGreets(const std::string& address, int timeoutMs) { return Greeted(address, NowMs() + timeoutMs) != nullptr; }

TBusConnection ConnectToBus(const std::string& address, int timeoutMs) { return Greeted(address, NowMs() + timeoutMs); }

std::string AskA11yBusAddress(const std::string& sessionAddress, int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  const TConnection bus = Greeted(sessionAddress, deadline);
  if (!bus) return {};
  const TMessage reply =
      Call(bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", static_cast<int>(deadline - NowMs()));
  const char* address = nullptr;
  if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) ||
      !address)
    return {};
  return address;
}
