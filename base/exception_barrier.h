// Where our code meets the system (a window procedure, a hook, a thread's
// entry, a routine the engine calls) nothing may be thrown past: in the
// 32-bit build an exception cannot unwind through the system's frames and
// ends the program. A barrier runs the body, stops what it throws, writes
// one line saying where and what, and gives the caller's failure answer.
#pragma once
#include <exception>
#include <utility>

namespace base {

// Writes "kelo: WHERE: WHAT" to the standard error (when the program has
// one) and to the debugger's output.
void ReportEscaped(const char* where, const char* what) noexcept;

template <typename R, typename F>
R CatchAll(const char* where, R fallback, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (const std::exception& e) {
    ReportEscaped(where, e.what());
  } catch (...) {
    ReportEscaped(where, "an unknown exception");
  }
  return fallback;
}

template <typename F>
void CatchAllVoid(const char* where, F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (const std::exception& e) {
    ReportEscaped(where, e.what());
  } catch (...) {
    ReportEscaped(where, "an unknown exception");
  }
}

}  // namespace base
