// The Wayland compositor check before SDL connects: where libwayland looks
// for the socket, and compositors that answer, that answer a byte at a time,
// that are absent or hang up, that never accept, that accept and never read,
// and that read and never answer.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "platform/sdl/wayland/wayland_display_probe.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(WaylandSocketPath, IsWhereLibwaylandConnects) {
  const struct {
    const char* Name;
    const char* RuntimeDir;
    const char* Path;
  } cases[] = {
      {"wayland-1", "/run/user/1000", "/run/user/1000/wayland-1"},
      {"", "/run/user/1000", "/run/user/1000/wayland-0"},  // unset: the default name
      {"/tmp/compositor", "/run/user/1000", "/tmp/compositor"},
      {"/tmp/compositor", "", "/tmp/compositor"},  // an absolute name needs no runtime folder
      {"wayland-1", "", ""},                       // nowhere to look
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " in " + c.RuntimeDir);
    EXPECT_EQ(WaylandSocketPath(c.Name, c.RuntimeDir), c.Path);
  }
}

enum TBehaviour {
  bhAnswers,      // reads the sync and sends the callback's done and the id's deletion at once
  bhTrickles,     // sends them a byte at a time, all soon enough
  bhHangsUp,      // accepts and closes at once
  bhNeverAccepts,
  bhNeverReads,   // accepts and does nothing more
  bhNeverAnswers  // reads whatever comes and never writes
};

// A listening socket in a scratch folder, behaving as told.
class TFakeCompositor {
 public:
  explicit TFakeCompositor(TBehaviour behaviour) : folder_("wayland-probe"), behaviour_(behaviour) {
    path_ = (folder_ / "wayland-fake").string();
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(path_.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path_.data(), std::min(path_.size(), sizeof address.sun_path - 1));
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd_, 8), 0);
    if (behaviour != bhNeverAccepts) server_ = std::thread([this] { Serve(); });
  }
  ~TFakeCompositor() {
    shutdown(fd_, SHUT_RDWR);
    if (server_.joinable()) server_.join();
    close(fd_);
  }
  TFakeCompositor(const TFakeCompositor&) = delete;
  TFakeCompositor& operator=(const TFakeCompositor&) = delete;
  const std::string& Path() const { return path_; }

 private:
  void Serve() {
    for (;;) {
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      Talk(client);
      close(client);
    }
  }
  void Talk(int client) const {
    if (behaviour_ == bhHangsUp) return;
    if (behaviour_ == bhNeverReads) {
      // Until the probe has given up and gone.
      pollfd entry{client, POLLRDHUP, 0};
      while (poll(&entry, 1, -1) >= 0 && !(entry.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
      }
      return;
    }
    std::uint32_t sync[3];
    if (recv(client, sync, sizeof sync, MSG_WAITALL) != sizeof sync) return;
    if (behaviour_ == bhNeverAnswers) {
      while (recv(client, sync, sizeof sync, 0) > 0) {
      }
      return;
    }
    // wl_callback@new_id done(serial), then wl_display delete_id(new_id).
    const std::uint32_t reply[6] = {sync[2], 12u << 16 | 0u, 7, 1, 12u << 16 | 1u, sync[2]};
    const auto* bytes = reinterpret_cast<const char*>(reply);
    if (behaviour_ == bhAnswers) {
      EXPECT_EQ(send(client, bytes, sizeof reply, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof reply));
      return;
    }
    for (std::size_t i = 0; i < sizeof reply; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (send(client, bytes + i, 1, MSG_NOSIGNAL) != 1) return;
    }
  }

  testsupport::TScratchFolder folder_;
  TBehaviour behaviour_;
  std::string path_;
  int fd_ = -1;
  std::thread server_;
};

TEST(WaylandDisplayProbe, TellsAnsweringFromAbsentFromSilent) {
  const struct {
    const char* What;
    TBehaviour Behaviour;
    TWaylandAnswer Expected;
  } cases[] = {
      {"answers", bhAnswers, waAnswers},
      {"answers a byte at a time", bhTrickles, waAnswers},
      {"hangs up", bhHangsUp, waAbsent},
      {"never accepts", bhNeverAccepts, waSilent},
      {"accepts and never reads", bhNeverReads, waSilent},
      {"reads and never answers", bhNeverAnswers, waSilent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TFakeCompositor compositor(c.Behaviour);
    EXPECT_EQ(ProbeWaylandSocket(compositor.Path(), 500), c.Expected);
  }
}

TEST(WaylandDisplayProbe, NoSocketIsAbsent) {
  const testsupport::TScratchFolder folder("wayland-probe");
  EXPECT_EQ(ProbeWaylandSocket((folder / "wayland-none").string(), 500), waAbsent);
  EXPECT_EQ(ProbeWaylandSocket("", 500), waAbsent);
}

}  // namespace
