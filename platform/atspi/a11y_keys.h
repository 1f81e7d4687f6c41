// The key-event listeners that assistive technologies install through ATK
// (the bridge does, so that readers can echo keys and take their own): the
// registry AtkUtil's hooks fill, and the call that hands them each key.
#pragma once

#include <atk/atk.h>

#include <string>

// One key as ATK's listeners take it: X's keysym, modifier mask and keycode.
struct TA11yKey {
  bool Press = true;
  unsigned Modifiers = 0;
  unsigned Keysym = 0;
  std::string Text;  // what it types, or the key's name ("Return")
  unsigned Keycode = 0;
  unsigned Time = 0;  // milliseconds
};

// AtkUtil's add_key_event_listener and remove_key_event_listener.
guint AddA11yKeyListener(AtkKeySnoopFunc listener, gpointer data);
void RemoveA11yKeyListener(guint id);

// Whether any listener is installed (the bridge runs, or a test listens).
bool HasA11yKeyListeners();

// Hands key to every listener, in the order they came; true when one of
// them took it (a reader's own command), which then goes no further.
bool TellA11yKeyListeners(const TA11yKey& key);
