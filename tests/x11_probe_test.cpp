// The X display check before SDL opens one: DISPLAY's forms, servers that
// answer, that are absent, and that take the connection and say nothing.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/sdl/x11/x11_display_probe.h"

namespace {

// A listening socket for one display number, on the abstract name Xlib
// tries first or on 127.0.0.1's X port. Answering, it reads each client's
// setup and replies with the first bytes of a refusal; silent, it never even
// accepts.
class TFakeServer {
 public:
  TFakeServer(bool tcp, bool answering) {
    // Far above the numbers X servers on this machine take.
    for (number_ = 1700; number_ < 1800; ++number_) {
      fd_ = socket(tcp ? AF_INET : AF_UNIX, SOCK_STREAM, 0);
      if (tcp ? BindTcp() : BindUnix()) break;
      close(fd_);
      fd_ = -1;
    }
    EXPECT_GE(fd_, 0) << "no free display number";
    if (fd_ >= 0) {
      EXPECT_EQ(listen(fd_, 8), 0);
    }
    if (answering && fd_ >= 0) server_ = std::thread([this] { Serve(); });
  }
  ~TFakeServer() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (server_.joinable()) server_.join();
    if (fd_ >= 0) close(fd_);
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
  bool BindTcp() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  void Serve() {
    for (;;) {
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      unsigned char setup[12];
      if (read(client, setup, sizeof setup) == sizeof setup) {
        const unsigned char failed[8] = {0, 0, 11, 0, 0, 0, 0, 0};
        EXPECT_EQ(write(client, failed, sizeof failed), 8);
      }
      close(client);
    }
  }
  int number_ = 0;
  int fd_ = -1;
  std::thread server_;
};

TEST(X11DisplayProbe, TellsAnsweringFromAbsentFromSilent) {
  const TFakeServer answering(false, true);
  const TFakeServer silent(false, false);
  const TFakeServer silentTcp(true, false);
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

// The check's connection is handed over only when the server answered: held
// open while SDL connects, it keeps a server that resets on its last client's
// going from turning SDL away.
TEST(X11DisplayProbe, HandsOverTheConnectionOnlyWhenTheServerAnswered) {
  const TFakeServer answering(false, true);
  const TFakeServer silent(false, false);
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
