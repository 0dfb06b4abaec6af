// Runs tasks on the thread that made the engine (the UI thread): posted
// from any thread, run when that thread's message loop reaches the
// dispatcher's message-only window, or earlier by Drain() (engine calls
// drain while they wait, so events that must be answered for a call to
// finish are handled inside it). The queue is unbounded: posting never blocks.
#pragma once
#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class UiDispatcher {
 public:
  using Task = std::function<void()>;

  // Made on the UI thread, which it notes as the engine's (see
  // ui_thread.h). `onPosted` runs on the posting thread after each post
  // (the engine wakes waiting calls with it).
  explicit UiDispatcher(std::function<void()> onPosted);
  UiDispatcher(const UiDispatcher&) = delete;
  UiDispatcher& operator=(const UiDispatcher&) = delete;
  ~UiDispatcher();

  void Post(Task task);
  // Runs queued tasks until the queue is empty. UI thread only; may nest.
  void Drain();

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

  HWND window_ = nullptr;
  std::function<void()> onPosted_;
  std::mutex mutex_;
  std::deque<Task> tasks_;
  std::atomic<bool> messagePending_{false};
};

}  // namespace engine
