// A top-level window. It reflects its children's notifications to their
// toolkit objects and runs timers for any thread (see Timer).
#pragma once
#include <functional>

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

  // Runs `call` on the window's thread and waits for it; runs it at once on
  // that thread. Lets other threads start timers and such.
  void RunOnWindowThread(const std::function<void()>& call);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
};

// Processes the calling thread's pending messages; false when the thread is
// asked to quit (the quit message stays for the message loop).
bool ProcessPendingMessages();
// Waits `milliseconds` while processing the calling thread's messages; ends
// early when the thread is asked to quit.
void WaitProcessingMessages(DWORD milliseconds);
// Runs the thread's message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace toolkit
