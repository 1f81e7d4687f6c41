// at-spi2-atk's bridge, and the libatspi under it, loaded when the program
// first goes on an accessibility bus: a program that no reader reads never
// maps them.
#pragma once

struct DBusConnection;

struct TA11yBridgeLibrary {
  int (*Init)(int* argc, char*** argv) = nullptr;
  void (*Cleanup)() = nullptr;
  // libatspi's connection to the accessibility bus, which the bridge made.
  DBusConnection* (*A11yBus)() = nullptr;
};

// Loaded on the first call and kept for the process's life (the types it
// registers with GObject cannot go); null, with the reason in why, when it
// cannot be loaded.
const TA11yBridgeLibrary* A11yBridgeLibrary(const char** why);
