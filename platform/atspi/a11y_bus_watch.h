// TA11yBusWatch: listens on the session bus for the accessibility bus coming
// or going — org.a11y.Bus changing hands, or org.a11y.Status saying that
// accessibility was turned on or off — so that the bridge can start then, or
// again on a new bus. Its socket is a GLib source: the GLib wait wakes for it.
// A session bus that has not answered yet (a stopped daemon) is watched from
// the moment it answers, which is news too.
#pragma once

#include <glib.h>

#include <functional>
#include <string>

#include "platform/atspi/bus_probe.h"

class TA11yBusWatch {
 public:
  // Watches the session bus at address, greeted within timeoutMs; watches
  // nothing when it cannot.
  TA11yBusWatch(const std::string& sessionAddress, int timeoutMs);
  // Watches the session bus at address once it answers, telling onAnswer
  // first; watches nothing when nothing takes a connection there.
  TA11yBusWatch(const std::string& sessionAddress, int timeoutMs, std::function<void()> onAnswer);
  ~TA11yBusWatch();
  TA11yBusWatch(const TA11yBusWatch&) = delete;
  TA11yBusWatch& operator=(const TA11yBusWatch&) = delete;

  // Watching, or waiting for the bus to answer.
  bool Watching() const { return source_ != 0 || knockSource_ != 0; }
  // Whether news came since the last call: the accessibility bus may be
  // there now, or gone. Reads what has come itself, so that nothing the
  // connection took in meanwhile (with a reply, say) waits for the socket.
  bool TakeNews();

 private:
  void Watch(const std::string& sessionAddress, int timeoutMs);
  static gboolean Readable(gint fd, GIOCondition condition, gpointer self);
  static gboolean Answered(gint fd, GIOCondition condition, gpointer self);
  void Read();

  std::string address_;
  int timeoutMs_ = 0;
  std::function<void()> onAnswer_;
  TFd knock_;  // the first line sent, until the bus answers it
  guint knockSource_ = 0;
  TBusConnection bus_;
  guint source_ = 0;
  bool news_ = false;
};
