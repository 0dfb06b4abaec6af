// Waits for a condition while handling the thread's window messages, as a
// program's message loop would (engine events arrive through it).
#pragma once
#include <windows.h>

#include <functional>

namespace testing_support {

inline bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  return done();
}

}  // namespace testing_support
