// The listeners by id, for the process's life as AtkUtil's class is.
#include "platform/atspi/a11y_keys.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/atspi/never_destroyed.h"

namespace {

struct TListeners {
  std::map<guint, std::pair<AtkKeySnoopFunc, gpointer>> ById;
  guint NextId = 1;
};

TListeners& Listeners() {
  static TNeverDestroyed<TListeners> listeners;
  return listeners.Get();
}

}  // namespace

guint AddA11yKeyListener(AtkKeySnoopFunc listener, gpointer data) {
  if (!listener) return 0;
  TListeners& listeners = Listeners();
  const guint id = listeners.NextId++;
  listeners.ById[id] = {listener, data};
  return id;
}

void RemoveA11yKeyListener(guint id) { Listeners().ById.erase(id); }

bool HasA11yKeyListeners() { return !Listeners().ById.empty(); }

bool TellA11yKeyListeners(const TA11yKey& key) {
  if (!HasA11yKeyListeners()) return false;
  AtkKeyEventStruct event{};
  event.type = key.Press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
  event.state = key.Modifiers;
  event.keyval = key.Keysym;
  event.length = static_cast<gint>(key.Text.size());
  std::string text = key.Text;  // ATK's field is not const
  event.string = text.data();
  event.keycode = static_cast<guint16>(key.Keycode);
  event.timestamp = key.Time;
  // A listener may remove itself (or another) while it runs: call a copy.
  std::vector<std::pair<AtkKeySnoopFunc, gpointer>> calls;
  for (const auto& [id, call] : Listeners().ById) calls.push_back(call);
  bool taken = false;
  for (const auto& [listener, data] : calls) taken |= listener(&event, data) != 0;
  return taken;
}
