// Starting and stopping the engine once per process, together with the UI
// thread's Tab-key hook.
#pragma once
#include <windows.h>

namespace webview {

// Starts the engine unless it reports itself started; the first start also
// installs the Tab hook.
void InitializeEngine();
// Stops the engine if it is started (or its browser, when only that was
// started ahead) and removes the Tab hook.
void FinalizeEngine();
// Begins starting the engine's browser while the program goes on, so the
// InitializeEngine that follows waits less or not at all.
void StartEngineAhead();

// A WH_GETMESSAGE hook on the calling thread. The page engine never sees Tab
// through a message loop that turns Tab into dialog navigation, so the hook
// hands every Tab key-down taken from the queue to its window at once. The
// message itself is left in place for the loop.
bool InstallTabHook();
void RemoveTabHook();
LRESULT CALLBACK TabHookProc(int code, WPARAM wParam, LPARAM lParam);
bool IsTabHookInstalled();

}  // namespace webview
