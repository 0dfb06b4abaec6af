// What the engine benchmarks share: the engine started for the run, a view,
// and window messages handled while waiting, as a program's loop would.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/node_api.h"
#include "tests/support/child_process.h"
#include "tests/support/message_pump.h"

namespace bench {

inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  return testing_support::PumpMessagesUntil(done, timeoutMs);
}

inline double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Runs bench/puppeteer_NAME.js through the Linux node that ./kelo bench set
// up, after the engine has finished so the two never share the machine.
// Prints its output and returns it; "" when Puppeteer is not there.
inline std::string RunPuppeteer(const std::string& name, const std::string& arguments) {
  const char* modules = std::getenv("KELO_NODE_MODULES");
  const char* dir = std::getenv("KELO_BENCH_DIR");
  if (!modules || !dir) {
    std::puts("puppeteer.skipped=no puppeteer-core (run through ./kelo bench)");
    return {};
  }
  const std::string output = testing_support::RunShell(
      std::string("NODE_PATH='") + modules + "' node '" + dir + "/puppeteer_" + name + ".js' " + arguments,
      10 * 60 * 1000);
  std::fputs(output.c_str(), stdout);
  return output;
}

// The number after "key=" in a benchmark's output, or 0.
inline double Figure(const std::string& output, const std::string& key) {
  const auto at = output.find(key + "=");
  return at == std::string::npos ? 0 : std::atof(output.c_str() + at + key.size() + 1);
}

}  // namespace bench
