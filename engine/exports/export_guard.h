// Every export runs its body through Guarded: nothing thrown inside the
// engine crosses the DLL boundary; a failure gives the export's empty answer.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/engine_entry.h"
#include "engine/node_api.h"
#include "engine/view/view.h"

namespace engine {

template <typename R, typename F>
R Guarded(R fallback, F&& body) noexcept {
  const EngineEntry entry;
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

template <typename F>
void GuardedVoid(F&& body) noexcept {
  const EngineEntry entry;
  try {
    body();
  } catch (...) {
  }
}

// Runs `f` on the view of a handle; nothing for an unknown handle.
template <typename F>
void WithView(wkeWebView id, F&& f) {
  GuardedVoid([&] {
    if (View* view = ViewOf(id)) f(*view);
  });
}

// The answer of `f` on the view of a handle; `fallback` for an unknown one.
template <typename R, typename F>
R FromView(wkeWebView id, R fallback, F&& f) {
  return Guarded<R>(fallback, [&]() -> R {
    View* view = ViewOf(id);
    return view ? f(*view) : fallback;
  });
}

// Texts handed back to callers live in these until the next call of the
// same kind on the thread.
const char* KeepText(std::string text);
const wchar_t* KeepWide(std::u16string text);

}  // namespace engine
