// The X display check before SDL opens one: DISPLAY's forms, servers that
// answer, that are absent, that take the connection and say nothing, that
// answer a byte at a time, and hosts whose connect never completes.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/sdl/x11/x11_display_probe.h"

namespace {

enum TBehaviour {
  bhAnswers,        // reads each client's setup and replies at once
  bhTrickles,       // replies a byte at a time, all of it soon enough
  bhTricklesOn,     // replies a byte at a time, far longer than any wait
  bhSilent,         // never even accepts
  bhBacklogFull     // never accepts, and its queue is full: a connect never completes
};

// A listening socket for one display number, on the abstract name Xlib
// tries first or on 127.0.0.1's X port, behaving as told. Its replies are a
// refusal: 8 bytes of header, then as many 4-byte units as it names.
class TFakeServer {
 public:
  TFakeServer(bool tcp, TBehaviour behaviour) : behaviour_(behaviour) {
    // Far above the numbers X servers on this machine take.
    for (number_ = 1700; number_ < 1800; ++number_) {
      fd_ = socket(tcp ? AF_INET : AF_UNIX, SOCK_STREAM, 0);
      if (tcp ? BindTcp() : BindUnix()) break;
      close(fd_);
      fd_ = -1;
    }
    EXPECT_GE(fd_, 0) << "no free display number";
    if (fd_ < 0) return;
    EXPECT_EQ(listen(fd_, behaviour == bhBacklogFull ? 0 : 8), 0);
    if (behaviour == bhBacklogFull) FillBacklog();
    if (behaviour != bhSilent && behaviour != bhBacklogFull) server_ = std::thread([this] { Serve(); });
  }
  ~TFakeServer() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (server_.joinable()) server_.join();
    if (fd_ >= 0) close(fd_);
    if (queued_ >= 0) close(queued_);
  }
  TFakeServer(const TFakeServer&) = delete;
  TFakeServer& operator=(const TFakeServer&) = delete;
  int Number() const { return number_; }

 private:
  bool BindUnix() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number_);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    return bind(fd_, reinterpret_cast<sockaddr*>(&address),
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0;
  }
  sockaddr_in TcpAddress() const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  bool BindTcp() {
    const sockaddr_in address = TcpAddress();
    return bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  // With a backlog of 0 one connection waiting to be accepted fills the
  // queue; the system then drops every new connection's first packet.
  void FillBacklog() {
    queued_ = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = TcpAddress();
    EXPECT_EQ(connect(queued_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  void Serve() {
    for (;;) {
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      unsigned char setup[12];
      if (read(client, setup, sizeof setup) == sizeof setup) Reply(client);
      close(client);
    }
  }
  void Reply(int client) const {
    // A refusal with 2 units of reason, or, trickling on, 1000.
    const std::size_t units = behaviour_ == bhTricklesOn ? 1000 : 2;
    unsigned char reply[8 + 4 * 1000] = {0, 0, 11, 0, 0, 0, static_cast<unsigned char>(units & 0xFF),
                                         static_cast<unsigned char>(units >> 8)};
    const std::size_t size = 8 + 4 * units;
    if (behaviour_ == bhAnswers) {
      EXPECT_EQ(send(client, reply, size, MSG_NOSIGNAL), static_cast<ssize_t>(size));
      return;
    }
    // A byte at a time, until all is sent or the client has gone.
    for (std::size_t i = 0; i < size; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(behaviour_ == bhTricklesOn ? 20 : 5));
      if (send(client, reply + i, 1, MSG_NOSIGNAL) != 1) return;
    }
  }
  TBehaviour behaviour_;
  int number_ = 0;
  int fd_ = -1;
  int queued_ = -1;
  std::thread server_;
};

TEST(X11DisplayProbe, TellsAnsweringFromAbsentFromSilent) {
  const TFakeServer answering(false, bhAnswers);
  const TFakeServer silent(false, bhSilent);
  const TFakeServer silentTcp(true, bhSilent);
  const TFakeServer full(true, bhBacklogFull);
  const TFakeServer tricklingOn(false, bhTricklesOn);
  const auto Name = [](const char* host, int number) { return std::string(host).append(":").append(std::to_string(number)); };
  const std::string answeringName = Name("", answering.Number());
  struct TCase {
    std::string Display;
    TDisplayAnswer Expected;
  };
  const TCase cases[] = {
      {answeringName, daAnswers},
      {answeringName + ".0", daAnswers},
      {Name("unix", answering.Number()), daAnswers},
      {Name("unix/", answering.Number()), daAnswers},
      {Name("", silent.Number()), daSilent},
      {Name("localhost", silentTcp.Number()) + ".0", daSilent},
      {Name("127.0.0.1", full.Number()), daSilent},  // the connect itself never completes
      {Name("", tricklingOn.Number()), daSilent},    // a first byte at once, the rest far too late
      {":99999", daAbsent},  // no such socket
      {"", daUnchecked},
      {"/tmp/launch-1/org.x:0", daUnchecked},
      {"node::0", daUnchecked},  // DECnet
      {":zero", daUnchecked},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Display);
    EXPECT_EQ(ProbeX11Display(c.Display, 300), c.Expected);
  }
}

// A reply that trickles in, but whole within the bound, is an answer.
TEST(X11DisplayProbe, AReplyThatTricklesInWithinTheBoundIsAnAnswer) {
  const TFakeServer trickling(false, bhTrickles);
  EXPECT_EQ(ProbeX11Display(std::string(":").append(std::to_string(trickling.Number())), X11AnswerTimeoutMs), daAnswers);
}

// The check's connection is handed over only when the server answered: held
// open while SDL connects, it keeps a server that resets on its last client's
// going from turning SDL away.
TEST(X11DisplayProbe, HandsOverTheConnectionOnlyWhenTheServerAnswered) {
  const TFakeServer answering(false, bhAnswers);
  const TFakeServer silent(false, bhSilent);
  const struct {
    int Number;
    bool Kept;
  } cases[] = {{answering.Number(), true}, {silent.Number(), false}, {99999, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Number);
    TFd kept;
    ProbeX11Display(std::string(":").append(std::to_string(c.Number)), 300, &kept);
    EXPECT_EQ(kept.Get() >= 0, c.Kept);
  }
}

}  // namespace
