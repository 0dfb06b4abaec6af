/*
 * Checks that both barriers stop exceptions and report them on the standard error, and that a
 * normal result passes through.
 */
#include "base/exception_barrier.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace base {
namespace {

TEST(ExceptionBarrier, StopsWhatTheBodyThrowsAndGivesTheFallback) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(CatchAll("a window procedure", 7, []() -> int { throw std::runtime_error("bad json"); }), 7);
  // An int is not a std::exception, so this takes the catch-all branch.
  EXPECT_EQ(CatchAll("a thread", 7, []() -> int { throw 42; }), 7);
  bool ran = false;
  CatchAllVoid("a routine", [&] {
    ran = true;
    throw std::bad_alloc();
  });
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ran);
  EXPECT_NE(said.find("kelo: a window procedure: bad json\n"), std::string::npos) << said;
  EXPECT_NE(said.find("kelo: a thread: an unknown exception\n"), std::string::npos) << said;
  // The text of bad_alloc varies between libraries, so only the prefix is compared.
  EXPECT_NE(said.find("kelo: a routine: "), std::string::npos) << said;
  EXPECT_EQ(CatchAll("calm", 0, [] { return 3; }), 3);
}

}  // namespace
}  // namespace base
