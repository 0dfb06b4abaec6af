#include "engine/core/engine_entry.h"

namespace engine {
namespace {

// UI thread only, like every export.
int depth = 0;
void (*atRestRoutine)() = nullptr;

}  // namespace

EngineEntry::EngineEntry() noexcept { ++depth; }

EngineEntry::~EngineEntry() {
  if (depth == 1 && atRestRoutine) {
    // Still counted while the leftovers go: whatever their release reaches
    // must not start another release under it.
    try {
      atRestRoutine();
    } catch (...) {
    }
  }
  --depth;
}

void EngineEntry::SetAtRest(void (*atRest)()) noexcept { atRestRoutine = atRest; }

bool EngineEntry::Inside() noexcept { return depth > 0; }

}  // namespace engine
