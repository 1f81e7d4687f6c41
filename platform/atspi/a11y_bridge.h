// Putting the program on the AT-SPI accessibility bus, once per process:
// ATK loaded and the tree shown to it from its root, then at-spi2-atk's bridge —
// only when an accessibility bus answers, at start-up or later, quietly, and
// never waiting long for a bus; and taking it off again when its bus dies,
// until another comes.
#pragma once

#include <memory>
#include <string>

#include "platform/atspi/a11y_bus_watch.h"

// Call before anything else in the process talks to D-Bus (SDL does): a
// session bus that takes connections but never answers would hold every
// libdbus caller for good, and with none named libdbus starts one that
// outlives us; either way the address becomes one that fails at once (a bus
// that has not answered yet is remembered, see WatchForA11yBus). With none
// named, the runtime folder's bus is named if it answers. Cheap when there
// is no bus, and short when it is silent.
void GuardSessionBus();

// Names the application root. ATK's hooks (root, toolkit, key-event
// listeners) are filled in when the tree first meets ATK, at the bridge's start.
void PrepareA11y(const std::string& applicationName);

// Starts the bridge unless it runs already, if an accessibility bus answers
// (and NO_AT_BRIDGE is not 1) and the process has the descriptors it needs
// (else says once on stderr why not). Returns whether the bridge runs. After
// PrepareA11y.
bool StartA11yBridge();

// Whether the bridge runs on a bus that has gone (its daemon ended). Such a
// bridge must be stopped before it is used again: on a key it reconnects to
// the dead address and libatspi aborts the process.
bool A11yBridgeLost();

// Takes the bridge off its bus (and its listeners off ATK), so that
// StartA11yBridge can put it on another. Nothing when it does not run.
void StopA11yBridge();

// While a session bus answers (and NO_AT_BRIDGE is not 1), a watch whose
// news says when the accessibility bus came or went; for the session bus
// that had not answered at start-up, one whose news is its first answer;
// null otherwise.
std::unique_ptr<TA11yBusWatch> WatchForA11yBus();

// How long one check of a bus may wait for it, and how long the session bus
// may take to name the accessibility bus (starting its launcher if need be).
constexpr int BusAnswerTimeoutMs = 250;
// How long the start waits for the session bus's first answer: a daemon that
// runs answers within a millisecond or two, and one that has not by then is
// taken for a stopped one and watched until it answers, so that a slow bus
// costs the bridge a moment and never the window its start.
constexpr int SessionBusFirstAnswerMs = 20;
constexpr int A11yAddressTimeoutMs = 1500;

// What the bridge may open while it runs: its bus connection, its main
// context's wakeup (and, the first time, GLib's default context's), the socket
// readers connect to and two readers on it, one check of a bus at a time.
// Started again on a new bus, it needs that many free.
constexpr int A11yBridgeDescriptors = 7;
// The first time, with what the program opens after it (the watch's
// connection, the font and fontconfig's files; the picture's, later, fits in
// those) and one spare. GLib and libdbus end the process where they find no
// descriptor, so the bridge starts only with that many free.
constexpr int A11yDescriptors = A11yBridgeDescriptors + 4;
