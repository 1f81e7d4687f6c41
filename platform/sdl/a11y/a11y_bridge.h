// Putting the program on the AT-SPI accessibility bus, once per process:
// the ATK root and toolkit names, then at-spi2-atk's bridge — only when an
// accessibility bus answers, quietly, and never waiting long for a bus.
#pragma once

#include <string>

// Call before anything else in the process talks to D-Bus (SDL does): a
// session bus that takes connections but never answers would hold every
// libdbus caller for good, and with none named libdbus starts one that
// outlives us; either way the address becomes one that fails at once. With
// none named, the runtime folder's bus is named if it answers. Cheap when
// there is no bus.
void GuardSessionBus();

// Names the application root and starts the bridge if an accessibility bus
// answers (and NO_AT_BRIDGE is not 1). Returns whether the bridge runs;
// later calls only return that.
bool StartA11yBridge(const std::string& applicationName);

// How long one check of a bus may wait for it, and how long the session bus
// may take to name the accessibility bus (starting its launcher if need be).
constexpr int BusAnswerTimeoutMs = 250;
constexpr int A11yAddressTimeoutMs = 1500;
