/*
 * Queues tasks from any thread and runs them in posting order on the thread that built the
 * dispatcher. Post appends under the mutex and wakes the message-only window; the window
 * procedure, or a direct Drain, then empties the queue. The mutex guards only the queue and is not
 * held while a task runs.
 */
#include "engine/core/ui_dispatcher.h"

#include "base/exception_barrier.h"
#include "engine/core/engine_entry.h"
#include "engine/support/ui_thread.h"

namespace engine {
namespace {

constexpr UINT kWakeMessage = WM_APP + 0x4B;
constexpr wchar_t kClassName[] = L"KeloEngineDispatcher";

}  // namespace

UiDispatcher::UiDispatcher(std::function<void()> onPosted) : onPosted_(std::move(onPosted)) {
  SetUiThread();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &UiDispatcher::WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  RegisterClassW(&windowClass);  // fails harmlessly when already registered
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiDispatcher::~UiDispatcher() {
  if (window_) {
    // Messages that arrive during destruction then find no dispatcher and are ignored.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void UiDispatcher::Post(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  // Three posts before the loop runs send one message, because exchange returns true for the
  // second and third.
  if (window_ && !messagePending_.exchange(true)) PostMessageW(window_, kWakeMessage, 0, 0);
  if (onPosted_) onPosted_();
}

void UiDispatcher::Drain() {
  AssertUiThread();
  for (;;) {
    Task task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (tasks_.empty()) return;
      // Moved out so that the lock is released before the task runs; the task may itself call Post
      // or Drain.
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Called from a window procedure: nothing may unwind past it.
    base::CatchAllVoid("an engine task", task);
  }
}

LRESULT CALLBACK UiDispatcher::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWakeMessage) {
    auto* self = reinterpret_cast<UiDispatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
      // Queued events call the program's routines here too.
      const EngineEntry entry;
      // Cleared before draining, so a post that comes after Drain saw an empty queue sends a new
      // message.
      self->messagePending_ = false;
      self->Drain();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace engine
