// A dbus-daemon started for a benchmark, told its address and pid on its output.
#include "bench/bench_bus.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

TBenchBus::TBenchBus(const std::filesystem::path& bareFolder) {
  std::string command = "dbus-daemon --fork --print-address=1 --print-pid=1 ";
  if (!bareFolder.empty()) {
    const std::filesystem::path config = bareFolder / "bare.conf";
    // The temporary stream closes at the end of this statement, so the configuration is on disk
    // before the daemon is started to read it.
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << bareFolder.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    command += "--config-file=" + config.string();
  } else {
    command += "--session";
  }
  FILE* output = popen(command.c_str(), "r");
  if (!output) return;
  char line[512] = {};
  // The address line comes before the pid line, so these reads must keep this order; the newline
  // is cut off because the address goes into environment variables.
  if (std::fgets(line, sizeof line, output)) Address = std::string(line, std::strcspn(line, "\n"));
  if (std::fgets(line, sizeof line, output)) Pid = std::atoi(line);
  pclose(output);
}

TBenchBus::~TBenchBus() {
  // A pid of 0 would make kill signal the benchmark's own process group.
  if (Pid <= 0) return;
  kill(Pid, SIGCONT);
  kill(Pid, SIGTERM);
}
