// The engine's UI thread: the thread that starts the engine. Every export
// runs on it, and with them the views, the routines and the waits for the
// browser's answers; other threads (the socket's reader, the frame decoder)
// hand their work to it. Its contracts are asserted in debug builds.
#pragma once
#include <cassert>

namespace engine {

// Notes the calling thread as the UI thread (as the engine starts).
void SetUiThread();
// Whether the calling thread is the UI thread; true while no engine has
// started (the pure code's tests).
bool OnUiThread();

// Code that must run on the UI thread says so with this.
inline void AssertUiThread() { assert(OnUiThread()); }

}  // namespace engine
