#include "exception_barrier.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace base {

void ReportEscaped(const char* where, const char* what) noexcept {
  try {
    const std::string line = std::string("kelo: ") + where + ": " + what + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
#ifdef _WIN32
    OutputDebugStringA(line.c_str());
#endif
  } catch (...) {
    // Out of memory for the line: nothing more can be said.
  }
}

}  // namespace base
