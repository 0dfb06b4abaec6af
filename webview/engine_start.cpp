/*
 * Starts and stops the engine for the process and keeps one Tab hook handle beside it. The two
 * flags of state are the hook handle and whether only the browser was started ahead.
 */
#include "webview/engine_start.h"

#include <utility>

#include "base/exception_barrier.h"
#include "webview/engine_library.h"

namespace webview {
namespace {

// Belongs to the engine's lifetime, not to any object: one per process.
HHOOK tabHook = nullptr;
bool browserStartedAhead = false;

}  // namespace

void InitializeEngine() {
  if (EngineBool(node::wkeIsInitialize())) return;
  node::wkeInitialize();
  InstallTabHook();
}

void FinalizeEngine() {
  const bool startedAhead = std::exchange(browserStartedAhead, false);
  // The exchange has already cleared the flag, so a second call stops here once the engine reports
  // itself stopped.
  if (!EngineBool(node::wkeIsInitialize()) && !startedAhead) return;
  node::wkeFinalize();
  RemoveTabHook();
}

void StartEngineAhead() {
  // Without the export the flag must stay false, because FinalizeEngine acts on it.
  if (EngineBool(node::wkeIsInitialize()) || !node::wkeStartBrowserAhead.IsAvailable()) return;
  node::wkeStartBrowserAhead();
  browserStartedAhead = true;
}

bool InstallTabHook() {
  if (tabHook) return true;
  tabHook = SetWindowsHookExW(WH_GETMESSAGE, TabHookProc, nullptr, GetCurrentThreadId());
  return tabHook != nullptr;
}

void RemoveTabHook() {
  if (!tabHook) return;
  UnhookWindowsHookEx(tabHook);
  tabHook = nullptr;
}

bool IsTabHookInstalled() { return tabHook != nullptr; }

LRESULT CALLBACK TabHookProc(int code, WPARAM wParam, LPARAM lParam) {
  // A peek that leaves the message queued also runs the hook; without the PM_REMOVE test one Tab
  // could be dispatched twice.
  if (code >= 0 && wParam == PM_REMOVE && lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == WM_KEYDOWN && message->wParam == VK_TAB) {
      base::CatchAllVoid("the Tab key hook", [&] {
        TranslateMessage(message);
        DispatchMessageW(message);
      });
    }
  }
  return CallNextHookEx(tabHook, code, wParam, lParam);
}

}  // namespace webview
