// The adapter between one engine event registration and the program's
// routine. The engine is given a fixed trampoline for the event's callback
// type and the adapter as its user value; the trampoline calls the routine
// with the view, the user value the caller registered and the event's own
// values, and hands the routine's result back. No code is generated.
#pragma once
#include <cstddef>
#include <type_traits>

#include "base/exception_barrier.h"
#include "engine/node_api.h"

namespace webview {

struct EventThunk {
  void (*routine)();  // the caller's routine, cast back by its trampoline
  void* userValue;
  int valueCount;  // values the routine receives, view and user value included

  // Adapters live in the view's key store, owned by it: made here, released
  // when replaced or cleared.
  static EventThunk* Make(void (*routine)(), void* userValue, int valueCount);
  static void Release(void* thunk);
  // Adapters made and not yet released, in the whole process.
  static std::size_t LiveCount();
};

template <typename Callback>
struct EventTrampoline;

template <typename Result, typename... EventValues>
struct EventTrampoline<Result (*)(wkeWebView, void*, EventValues...)> {
  using Callback = Result (*)(wkeWebView, void*, EventValues...);
  static constexpr int kValueCount = 2 + static_cast<int>(sizeof...(EventValues));

  // What a routine throws stops here, before the engine's frames: the
  // engine then gets the routine's empty answer.
  static Result WKE_CALL Call(wkeWebView view, void* adapter, EventValues... values) {
    const auto* thunk = static_cast<const EventThunk*>(adapter);
    if (!thunk || !thunk->routine) return Result();
    const auto routine = reinterpret_cast<Callback>(thunk->routine);
    if constexpr (std::is_void_v<Result>) {
      base::CatchAllVoid("an event routine", [&] { routine(view, thunk->userValue, values...); });
    } else {
      return base::CatchAll("an event routine", Result(), [&] { return routine(view, thunk->userValue, values...); });
    }
  }
};

}  // namespace webview
