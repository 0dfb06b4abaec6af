/*
 * Allocates and frees event adapters, counting those alive; each Make needs exactly one Release.
 */
#include "webview/event_thunk.h"

namespace webview {
namespace {

std::size_t liveThunks = 0;  // UI thread only, like every registration

}  // namespace

EventThunk* EventThunk::Make(void (*routine)(), void* userValue, int valueCount) {
  ++liveThunks;
  return new EventThunk{routine, userValue, valueCount};
}

void EventThunk::Release(void* thunk) {
  // A key without an adapter reads as null.
  if (!thunk) return;
  --liveThunks;
  delete static_cast<EventThunk*>(thunk);
}

std::size_t EventThunk::LiveCount() { return liveThunks; }

}  // namespace webview
