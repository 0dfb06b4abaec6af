// Runs a piece of code when a scope ends, however it ends, for the clean-ups
// no owner class covers.
#pragma once
#include <utility>

namespace base {

template <typename Action>
class ScopeGuard {
 public:
  explicit ScopeGuard(Action action) : action_(std::move(action)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ScopeGuard(ScopeGuard&& other) noexcept
      : action_(std::move(other.action_)), armed_(std::exchange(other.armed_, false)) {}
  ScopeGuard& operator=(ScopeGuard&&) = delete;
  ~ScopeGuard() {
    if (armed_) action_();
  }
  // The action will not run.
  void Dismiss() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

template <typename Action>
ScopeGuard<Action> OnScopeExit(Action action) {
  return ScopeGuard<Action>(std::move(action));
}

}  // namespace base
