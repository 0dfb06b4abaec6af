// What every example needs around the engine: a window for the view and a
// wait that keeps the thread's messages flowing (engine events arrive
// through them, on this thread).
#pragma once
#include <windows.h>

#include <functional>

namespace example {

// A plain visible window the view lives in.
inline HWND MakeWindow(const wchar_t* title) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"KeloExampleWindow";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, L"KeloExampleWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 800, 600, nullptr,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Handles window messages until `done` holds or `timeoutMs` pass.
inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

}  // namespace example
