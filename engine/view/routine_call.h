// Calling a routine a program registered on a view. The routine may destroy
// that view (wkeDestroyWebView) or any other, or call back into the engine,
// which then handles queued events: no pointer to a view taken before the
// call may be used after it. The view is looked up again by its id instead
// (ids are never reused; a destroyed view's memory is only let go once the
// outermost engine call ends, see EngineEntry).
#pragma once
#include <cstdint>
#include <utility>

#include "base/exception_barrier.h"
#include "engine/view/view_host.h"

namespace engine {

// Runs `call` (the routine's call) and answers the view of `viewId` as it
// is afterwards: null when the routine destroyed it. What the routine
// throws stops here: it must not unwind through the engine (nor, in the
// 32-bit build, through the system's frames the engine was called from).
template <typename Call>
View* CallRoutine(const ViewHost& host, std::uint32_t viewId, Call&& call) {
  base::CatchAllVoid("an event routine", std::forward<Call>(call));
  return host.FindView(viewId);
}

}  // namespace engine
