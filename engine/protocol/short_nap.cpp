#include "engine/protocol/short_nap.h"

#include <windows.h>

namespace engine {
namespace {

using DelayExecution = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* interval);

// NtDelayExecution under Wine; null on Windows, whose sleeps last at least
// one timer tick.
DelayExecution NapFunction() {
  static const DelayExecution delay = []() -> DelayExecution {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return nullptr;
    return reinterpret_cast<DelayExecution>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")));
  }();
  return delay;
}

}  // namespace

bool ShortNap(std::chrono::microseconds length) {
  const DelayExecution delay = NapFunction();
  if (!delay) return false;
  LARGE_INTEGER interval;
  interval.QuadPart = -10 * static_cast<LONGLONG>(length.count());  // relative, in 100 ns
  delay(FALSE, &interval);
  return true;
}

}  // namespace engine
