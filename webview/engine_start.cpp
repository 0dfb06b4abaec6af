#include "webview/engine_start.h"

#include "webview/engine_library.h"

namespace webview {
namespace {

// Belongs to the engine's lifetime, not to any object: one per process.
HHOOK tabHook = nullptr;

}  // namespace

void InitializeEngine() {
  if (EngineBool(node::wkeIsInitialize())) return;
  node::wkeInitialize();
  InstallTabHook();
}

void FinalizeEngine() {
  if (!EngineBool(node::wkeIsInitialize())) return;
  node::wkeFinalize();
  RemoveTabHook();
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
  if (code >= 0 && wParam == PM_REMOVE && lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (message->message == WM_KEYDOWN && message->wParam == VK_TAB) {
      TranslateMessage(message);
      DispatchMessageW(message);
    }
  }
  return CallNextHookEx(tabHook, code, wParam, lParam);
}

}  // namespace webview
