// A top-level window. It reflects its children's notifications to their
// toolkit objects and runs timers for any thread (see Timer).
#pragma once
#include <deque>
#include <functional>
#include <mutex>

#include "base/win_handles.h"
#include "control.h"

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
  // Queues `call` to run on the window's thread and returns at once, so a
  // worker hands its results over without ever waiting for (or touching)
  // the window. Calls still queued when the window goes are dropped.
  void PostToWindowThread(std::function<void()> call);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  void RunPostedCalls();

  base::UniqueBrush background_;
  std::mutex postedMutex_;  // guards posted_: workers add, the window thread takes
  std::deque<std::function<void()>> posted_;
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
// Waits up to `milliseconds` for `object` to be signalled while processing
// the calling thread's messages; true when it was signalled.
bool WaitForObjectProcessingMessages(HANDLE object, DWORD milliseconds);
// Runs the thread's message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace toolkit
