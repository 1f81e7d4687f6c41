// Answering the compositor mid-dance: what the pump answers is on the wire
// when the call returns, with a compositor's end of a socket pair reading it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>

#include "platform/sdl/wayland/wayland_alive.h"

namespace {

wl_display* Display = nullptr;
wl_callback* Answer = nullptr;

// A stand-in for SDL's pump: dispatching a ping marshals a pong, which
// libwayland only buffers. A sync request is such an answer.
void PumpThatAnswers() { Answer = wl_display_sync(Display); }

TEST(WaylandAlive, WhatThePumpAnswersIsSentBeforeTheCallReturns) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  const int compositor = ends[0];
  Display = wl_display_connect_to_fd(ends[1]);
  ASSERT_NE(Display, nullptr);
  AnswerWaylandPings(Display, PumpThatAnswers);
  // wl_display (1) sync (opcode 0, 12 bytes) with its callback's id, read without waiting.
  std::uint32_t sent[3] = {};
  EXPECT_EQ(recv(compositor, sent, sizeof sent, MSG_DONTWAIT), static_cast<ssize_t>(sizeof sent));
  EXPECT_EQ(sent[0], 1u);
  EXPECT_EQ(sent[1], 12u << 16 | 0u);
  if (Answer) wl_callback_destroy(Answer);
  wl_display_disconnect(Display);  // closes its end
  close(compositor);
}

}  // namespace
