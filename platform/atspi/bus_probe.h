// Finding the accessibility bus without ever waiting long: a quick check that
// a D-Bus address answers at all, and the session bus's GetAddress call.
#pragma once

#include <memory>
#include <string>

#include "platform/posix/deadline_io.h"

struct DBusConnection;

enum TBusAnswer {
  baAnswers,   // something speaks D-Bus there
  baAbsent,    // nothing listens (no address, no socket, refused)
  baSilent,    // it took the connection but said nothing in time (a hung daemon)
  baUnchecked  // no transport we can check (tcp and friends)
};

// Connects to the first unix: entry of a D-Bus address and waits at most
// timeoutMs for its first authentication reply.
TBusAnswer ProbeBus(const std::string& address, int timeoutMs);

// A socket to the first unix: entry of a D-Bus address with the first line
// of the authentication exchange sent, waiting for nothing: it reads once the
// bus answers (a stopped daemon, once it is continued). Invalid when nothing
// takes the connection now.
TFd KnockOnBus(const std::string& address);

// The first entry of a D-Bus address, which is all ProbeBus looked at.
std::string FirstAddressEntry(const std::string& address);

// Whether the bus at address authenticates us and answers Hello, all within
// timeoutMs.
bool BusGreets(const std::string& address, int timeoutMs);

struct TBusConnectionCloser {
  void operator()(DBusConnection* connection) const;
};
using TBusConnection = std::unique_ptr<DBusConnection, TBusConnectionCloser>;

// A private connection to the bus at address that has greeted us, all within
// timeoutMs; null otherwise. Its going away never ends the program.
TBusConnection ConnectToBus(const std::string& address, int timeoutMs);

// Asks the session bus at address for the accessibility bus's address; empty
// when there is none, or no answer within timeoutMs in all.
std::string AskA11yBusAddress(const std::string& sessionAddress, int timeoutMs);
