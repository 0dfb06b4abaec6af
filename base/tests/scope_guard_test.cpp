#include "base/scope_guard.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(ScopeGuard, RunsOnceAtScopeEndUnlessDismissed) {
  int runs = 0;
  {
    auto guard = OnScopeExit([&] { ++runs; });
    auto moved = std::move(guard);  // the action moves with the guard and still runs once
  }
  EXPECT_EQ(runs, 1);
  {
    auto guard = OnScopeExit([&] { ++runs; });
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace base
