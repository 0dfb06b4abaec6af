// What the engine benchmarks share: the engine started for the run, a view,
// and window messages handled while waiting, as a program's loop would.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "engine/node_api.h"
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

}  // namespace bench
