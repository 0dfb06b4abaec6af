#include "base/unique_any.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// A handle kind whose closes are counted, to see the owner's rules without
// the platform: 0 and -1 both hold nothing.
int closes = 0;
void CountClose(int) { ++closes; }
using UniqueCounted = UniqueAny<HandleKind<int, &CountClose, 0, -1>>;

TEST(UniqueAny, ClosesWhatItHoldsExactlyOnce) {
  closes = 0;
  {
    UniqueCounted none;
    UniqueCounted invalid(-1);
    EXPECT_FALSE(none);
    EXPECT_FALSE(invalid);
  }
  EXPECT_EQ(closes, 0);
  {
    UniqueCounted a(5);
    EXPECT_TRUE(a);
    UniqueCounted b(std::move(a));
    // What is checked: an owner moved from holds nothing.
    EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(b.Get(), 5);
    UniqueCounted c(7);
    c = std::move(b);  // closes 7
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(c.Release(), 5);  // given up, not closed
    *c.Put() = 9;
  }
  EXPECT_EQ(closes, 2);  // 9
}

}  // namespace
}  // namespace base
