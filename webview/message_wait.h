// Waiting on the user-interface thread without stopping it: the engine's
// events, page scripts' answers and the view's painting arrive through the
// thread's window messages, so a wait that blocks the thread waits for
// nothing. A program's own waits go through this one.
#pragma once
#include <functional>

namespace webview {

// Handles the thread's window messages until `done` holds (true) or
// `timeoutMs` milliseconds have passed (false). `done` is asked first, and
// again after every batch of messages.
bool WaitUntil(const std::function<bool()>& done, unsigned timeoutMs);

}  // namespace webview
