// A window timer whose ticks call a function on the window's thread. It may
// be started and stopped from any thread.
#pragma once
#include <functional>

#include "window.h"

namespace toolkit {

class Timer {
 public:
  explicit Timer(Window& window) : window_(window) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  std::function<void()> onTick;

  // Starts, or restarts with a new period.
  void Start(UINT periodMs);
  void Stop();
  bool IsRunning() const { return running_; }

  void Tick();  // called by the window on WM_TIMER

 private:
  Window& window_;
  bool running_ = false;
};

}  // namespace toolkit
