// Reading what lies under the page menu's point.
#include <gtest/gtest.h>

#include "browser/page_menu_scripts.h"

namespace browser {
namespace {

// The first two characters are the flags and the rest is the address. An answer that is too short
// for both flags, or is the word "undefined", reads as the default spot.
TEST(PageMenuScripts, TheAnswerReadsAsASpot) {
  const struct {
    const char* answer;
    PageSpot spot;
  } cases[] = {
      {"00", {false, false, ""}},
      {"10", {true, false, ""}},
      {"01http://127.0.0.1/b?x=1", {false, true, "http://127.0.0.1/b?x=1"}},
      {"undefined", {}},
      {"", {}},
      {"1", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadPageSpot(c.answer), c.spot) << c.answer;
  EXPECT_NE(PageSpotScript(12, 34).find("elementFromPoint(12,34)"), std::string::npos);
}

}  // namespace
}  // namespace browser
