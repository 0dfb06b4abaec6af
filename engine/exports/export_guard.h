// Every export runs its body through Guarded: nothing thrown inside the
// engine crosses the DLL boundary; a failure gives the export's empty answer
// and one line in the engine's log naming the export.
#pragma once
#include <utility>

#include "base/exception_barrier.h"
#include "engine/core/engine.h"
#include "engine/core/engine_entry.h"
#include "engine/node_api.h"
#include "engine/view/view.h"

namespace engine {

// `where` names the export in the engine's log line (the caller's name,
// passed on by the helpers below).
template <typename R, typename F>
R Guarded(R fallback, F&& body, const char* where = __builtin_FUNCTION()) noexcept {
  const EngineEntry entry;
  return base::CatchAll<R>(where, fallback, std::forward<F>(body));
}

template <typename F>
void GuardedVoid(F&& body, const char* where = __builtin_FUNCTION()) noexcept {
  const EngineEntry entry;
  base::CatchAllVoid(where, std::forward<F>(body));
}

// Runs `f` on the view of a handle; nothing for an unknown handle.
template <typename F>
void WithView(wkeWebView id, F&& f, const char* where = __builtin_FUNCTION()) {
  GuardedVoid(
      [&] {
        if (View* view = ViewOf(id)) f(*view);
      },
      where);
}

// The answer of `f` on the view of a handle; `fallback` for an unknown one.
template <typename R, typename F>
R FromView(wkeWebView id, R fallback, F&& f, const char* where = __builtin_FUNCTION()) {
  return Guarded<R>(
      fallback,
      [&]() -> R {
        View* view = ViewOf(id);
        return view ? f(*view) : fallback;
      },
      where);
}

// Texts handed back to callers live in these until the next call of the
// same kind on the thread.
const char* KeepText(std::string text);
const wchar_t* KeepWide(std::u16string text);

}  // namespace engine
