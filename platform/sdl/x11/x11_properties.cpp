// Property reads through XGetWindowProperty, and the EWMH checks built on them.
#include "platform/sdl/x11/x11_properties.h"

#include <X11/Xatom.h>

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::vector<long> ReadProperty32(Display* display, Window window, Atom property, Atom type) {
  // Counted in 32-bit items, not bytes; values past the first 1024 are not returned.
  constexpr long MaxValues = 1024;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Success alone proves little: a missing property also gives it, with type None and format 0,
  // and another type gives it without any values. Both end as an empty vector.
  if (XGetWindowProperty(display, window, property, 0, MaxValues, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data && format == 32 && actualType == type) {
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

bool HasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const auto child = ReadProperty32(display, DefaultRootWindow(display), check, XA_WINDOW);
  if (child.size() != 1) return false;
  // The child of a manager that has gone is a stale id, not an error.
  XSync(display, False);
  // The sync above has sent errors of earlier requests to the previous handler, so only the read
  // of the child falls under this one. A BadWindow there leaves self empty, and the answer is
  // false.
  auto* previous = XSetErrorHandler(IgnoreXError);
  const auto self = ReadProperty32(display, static_cast<Window>(child[0]), check, XA_WINDOW);
  XSync(display, False);
  XSetErrorHandler(previous);
  return self.size() == 1 && self[0] == child[0];
}

bool WindowManagerSupports(Display* display, const char* name) {
  // The list on the root window can outlive the manager that wrote it, so it counts only while one
  // is running.
  if (!HasWindowManager(display)) return false;
  const Atom wanted = XInternAtom(display, name, False);
  for (const long atom :
       ReadProperty32(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM))
    if (static_cast<Atom>(atom) == wanted) return true;
  return false;
}

namespace {

struct TPropertyChange {
  Window Target;
  Atom Property;
};

// Matches both window and atom, so that ServerTime takes no other property's notification.
Bool IsPropertyChange(Display*, XEvent* event, XPointer argument) {
  const auto* change = reinterpret_cast<const TPropertyChange*>(argument);
  return event->type == PropertyNotify && event->xproperty.window == change->Target &&
         event->xproperty.atom == change->Property;
}

}  // namespace

Time ServerTime(Display* display, Window window) {
  // Appending nothing changes nothing but still tells the time of the change.
  TPropertyChange change{window, XInternAtom(display, "_DANSE_TIMESTAMP", False)};
  XChangeProperty(display, window, change.Property, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
  XEvent event;
  // Sends the buffered request, then blocks until the matching event comes; the others stay queued
  // in order for SDL. Without PropertyChangeMask on the window this would not return.
  XIfEvent(display, &event, IsPropertyChange, reinterpret_cast<XPointer>(&change));
  return event.xproperty.time;
}
