/*
 * Holds the UI thread's id in one atomic, so any thread may ask; a default id means none was noted
 * yet.
 */
#include "engine/support/ui_thread.h"

#include <atomic>
#include <thread>

namespace engine {
namespace {

std::atomic<std::thread::id>& UiThread() {
  static std::atomic<std::thread::id> thread{};
  return thread;
}

}  // namespace

void SetUiThread() { UiThread() = std::this_thread::get_id(); }

bool OnUiThread() {
  const std::thread::id ui = UiThread();
  return ui == std::thread::id() || ui == std::this_thread::get_id();
}

}  // namespace engine
