// A dbus-daemon for a benchmark's life: a session bus, whose services start
// the accessibility bus on demand, or a bare one with no services at all.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

class TBenchBus {
 public:
  // A session bus; with bareFolder, a bare bus listening there instead.
  explicit TBenchBus(const std::filesystem::path& bareFolder = {});
  // Continued first, as a benchmark may have stopped it; what it started ends with it.
  ~TBenchBus();
  TBenchBus(const TBenchBus&) = delete;
  TBenchBus& operator=(const TBenchBus&) = delete;

  std::string Address;  // empty when it did not start
  pid_t Pid = 0;
};
