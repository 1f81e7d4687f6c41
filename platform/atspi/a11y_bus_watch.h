// TA11yBusWatch: listens on the session bus for the accessibility bus coming
// or going — org.a11y.Bus changing hands, or org.a11y.Status saying that
// accessibility was turned on or off — so that the bridge can start then, or
// again on a new bus. Its socket is a GLib source: the GLib wait wakes for it.
#pragma once

#include <glib.h>

#include <string>

#include "platform/atspi/bus_probe.h"

class TA11yBusWatch {
 public:
  // Watches the session bus at address, greeted within timeoutMs; watches
  // nothing when it cannot.
  TA11yBusWatch(const std::string& sessionAddress, int timeoutMs);
  ~TA11yBusWatch();
  TA11yBusWatch(const TA11yBusWatch&) = delete;
  TA11yBusWatch& operator=(const TA11yBusWatch&) = delete;

  bool Watching() const { return source_ != 0; }
  // Whether news came since the last call: the accessibility bus may be
  // there now, or gone. Reads what has come itself, so that nothing the
  // connection took in meanwhile (with a reply, say) waits for the socket.
  bool TakeNews();

 private:
  static gboolean Readable(gint fd, GIOCondition condition, gpointer self);
  void Read();

  TBusConnection bus_;
  guint source_ = 0;
  bool news_ = false;
};
