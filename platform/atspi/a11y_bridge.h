// Putting the program on the AT-SPI accessibility bus, once per process:
// the ATK root, toolkit names and key listeners, then at-spi2-atk's bridge —
// only when an accessibility bus answers, at start-up or later, quietly, and
// never waiting long for a bus.
#pragma once

#include <memory>
#include <string>

#include "platform/atspi/a11y_bus_watch.h"

// Call before anything else in the process talks to D-Bus (SDL does): a
// session bus that takes connections but never answers would hold every
// libdbus caller for good, and with none named libdbus starts one that
// outlives us; either way the address becomes one that fails at once. With
// none named, the runtime folder's bus is named if it answers. Cheap when
// there is no bus.
void GuardSessionBus();

// Names the application root and fills in ATK's hooks (root, toolkit,
// key-event listeners); the first call does it, later ones nothing.
void PrepareA11y(const std::string& applicationName);

// Starts the bridge unless it runs already, if an accessibility bus answers
// (and NO_AT_BRIDGE is not 1). Returns whether the bridge runs. After
// PrepareA11y.
bool StartA11yBridge();

// While the bridge does not run (and may: NO_AT_BRIDGE is not 1, a session
// bus answers), a watch whose news says when to call StartA11yBridge again;
// null otherwise.
std::unique_ptr<TA11yBusWatch> WatchForA11yBus();

// How long one check of a bus may wait for it, and how long the session bus
// may take to name the accessibility bus (starting its launcher if need be).
constexpr int BusAnswerTimeoutMs = 250;
constexpr int A11yAddressTimeoutMs = 1500;
