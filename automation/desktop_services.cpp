#include "automation/desktop_services.h"

#include <windows.h>

namespace automation {

PagePoint CursorPointInWindowUnderIt() {
  POINT point{};
  if (!GetCursorPos(&point)) return {};
  if (HWND window = WindowFromPoint(point)) ScreenToClient(window, &point);
  return PagePoint{point.x, point.y};
}

void ProcessPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A quit request belongs to the loop that runs the thread: put it back.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace automation
