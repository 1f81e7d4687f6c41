// The watch's match rules, added without waiting for the bus's reply, and
// the signals read off the connection by hand (no libdbus main loop).
#include "platform/atspi/a11y_bus_watch.h"

#include <dbus/dbus.h>

#include <cstring>

#include "platform/atspi/atk_library.h"

namespace {

constexpr const char* OwnerRule =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.a11y.Bus'";
constexpr const char* StatusRule =
    "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',path='/org/a11y/bus',"
    "arg0='org.a11y.Status'";

// org.a11y.Bus took an owner or lost one (the match rule asks for no other name).
bool BusChangesHands(DBusMessage* message) {
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  return dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before,
                               DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID) &&
         std::strcmp(name, "org.a11y.Bus") == 0 && std::strcmp(before, after) != 0;
}

}  // namespace

TA11yBusWatch::TA11yBusWatch(const std::string& sessionAddress, int timeoutMs) { Watch(sessionAddress, timeoutMs); }

TA11yBusWatch::TA11yBusWatch(const std::string& sessionAddress, int timeoutMs, std::function<void()> onAnswer)
    : address_(sessionAddress), timeoutMs_(timeoutMs), onAnswer_(std::move(onAnswer)), knock_(KnockOnBus(sessionAddress)) {
  if (knock_.Get() < 0) return;
  knockSource_ = AtkCalls().UnixFdAdd(knock_.Get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                               &TA11yBusWatch::Answered, this);
}

TA11yBusWatch::~TA11yBusWatch() {
  if (knockSource_) AtkCalls().SourceRemove(knockSource_);
  if (source_) AtkCalls().SourceRemove(source_);
}

void TA11yBusWatch::Watch(const std::string& sessionAddress, int timeoutMs) {
  bus_ = ConnectToBus(sessionAddress, timeoutMs);
  int fd = -1;
  if (!bus_ || !dbus_connection_get_unix_fd(bus_.get(), &fd)) return;
  // No error argument: libdbus then sends the rules without waiting for the
  // bus's reply, which a hung bus would never give.
  dbus_bus_add_match(bus_.get(), OwnerRule, nullptr);
  dbus_bus_add_match(bus_.get(), StatusRule, nullptr);
  dbus_connection_flush(bus_.get());
  source_ = AtkCalls().UnixFdAdd(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &TA11yBusWatch::Readable, this);
}

gboolean TA11yBusWatch::Answered(gint, GIOCondition, gpointer self) {
  auto& watch = *static_cast<TA11yBusWatch*>(self);
  watch.knockSource_ = 0;
  watch.knock_ = TFd();
  // Whatever it answered (a hang-up, too), the bus is worth asking again:
  // the accessibility bus may be there already, with no signal to come.
  if (watch.onAnswer_) watch.onAnswer_();
  watch.Watch(watch.address_, watch.timeoutMs_);
  watch.news_ = true;
  return G_SOURCE_REMOVE;
}

bool TA11yBusWatch::TakeNews() {
  if (source_) Read();
  const bool news = news_;
  news_ = false;
  return news;
}

gboolean TA11yBusWatch::Readable(gint, GIOCondition, gpointer self) {
  auto& watch = *static_cast<TA11yBusWatch*>(self);
  watch.Read();
  if (dbus_connection_get_is_connected(watch.bus_.get())) return G_SOURCE_CONTINUE;
  // The session bus went: nothing more will come.
  watch.source_ = 0;
  return G_SOURCE_REMOVE;
}

void TA11yBusWatch::Read() {
  dbus_connection_read_write(bus_.get(), 0);
  while (DBusMessage* message = dbus_connection_pop_message(bus_.get())) {
    if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged"))
      news_ |= BusChangesHands(message);
    else if (dbus_message_is_signal(message, DBUS_INTERFACE_PROPERTIES, "PropertiesChanged"))
      news_ = true;
    dbus_message_unref(message);
  }
}
