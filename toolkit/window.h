// A top-level window. It reflects its children's notifications to their
// toolkit objects and runs timers for any thread (see Timer).
#pragma once
#include <functional>

#include "control.h"
#include "gdi.h"

namespace toolkit {

class Window : public Control {
 public:
  struct CreateArgs {
    std::string title;
    Rect rect;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    bool visible = true;
    bool clientSize = false;  // rect's size is the client area's, not the frame's
  };

  Window() = default;
  ~Window() override;
  bool Create(const CreateArgs& args);

  std::function<void()> onDestroy;  // the window is going away
  // Sees every message first; true when it handled it, with its result.
  std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)> onMessage;

  // The client area's colour (0x00BBGGRR), instead of the system's face colour.
  void SetBackgroundColor(COLORREF color);

  // Runs `call` on the window's thread and waits for it; runs it at once on
  // that thread. Lets other threads start timers and such.
  void RunOnWindowThread(const std::function<void()>& call);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  UniqueBrush background_;
};

// Starts the system's move of a top-level window, as a press on a caption
// would (for windows that draw their own title bar).
void StartWindowMove(HWND window);
void SetTopmost(HWND window, bool topmost);
bool IsTopmost(HWND window);

// Messages the thread's loops must neither translate nor dispatch, because
// something (a message hook) has already done so. Applies to every loop of
// the toolkit on every thread; null for none.
void SetMessageFilter(std::function<bool(const MSG&)> alreadyHandled);

// Processes the calling thread's pending messages; false when the thread is
// asked to quit (the quit message stays for the message loop).
bool ProcessPendingMessages();
// Waits `milliseconds` while processing the calling thread's messages; ends
// early when the thread is asked to quit.
void WaitProcessingMessages(DWORD milliseconds);
// Runs the thread's message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace toolkit
