// Marks engine code on the UI thread's stack: every export, and the
// dispatcher's wake-up that handles queued events. A routine the engine
// calls from inside a waiting call may destroy the very view whose code is
// waiting (or any other); what it destroys is only let go once the
// outermost entry ends, so no engine code returns into freed memory.
#pragma once

namespace engine {

class EngineEntry {
 public:
  EngineEntry() noexcept;
  EngineEntry(const EngineEntry&) = delete;
  EngineEntry& operator=(const EngineEntry&) = delete;
  ~EngineEntry();

  // Run as the outermost entry ends, with no engine code left below it.
  static void SetAtRest(void (*atRest)()) noexcept;
  // Whether engine code is on the stack now.
  static bool Inside() noexcept;
};

}  // namespace engine
