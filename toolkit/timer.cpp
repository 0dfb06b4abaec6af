/*
 * Runs a system timer whose id is the Timer's own address. The window casts the id in WM_TIMER
 * back and calls Tick, which runs onTick while running.
 */
#include "timer.h"

namespace toolkit {

Timer::~Timer() {
  if (running_ && window_.Handle()) KillTimer(window_.Handle(), reinterpret_cast<UINT_PTR>(this));
}

void Timer::Start(UINT periodMs) {
  window_.RunOnWindowThread(
      [&] { running_ = SetTimer(window_.Handle(), reinterpret_cast<UINT_PTR>(this), periodMs, nullptr) != 0; });
}

void Timer::Stop() {
  window_.RunOnWindowThread([&] {
    KillTimer(window_.Handle(), reinterpret_cast<UINT_PTR>(this));
    running_ = false;
  });
}

void Timer::Tick() {
  if (running_ && onTick) onTick();
}

}  // namespace toolkit
