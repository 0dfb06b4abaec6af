// The find scripts' text: the searched text reaches the page exactly,
// whatever characters it holds.
#include <gtest/gtest.h>

#include "browser/find_scripts.h"

namespace browser {
namespace {

TEST(FindScripts, TheTextIsAnAsciiLiteral) {
  const struct {
    std::wstring_view text;
    const char* literal;
  } cases[] = {
      {L"abc", "\"abc\""},
      {L"a\"b\\c", "\"a\\u0022b\\u005cc\""},
      {L"\x4f60\x597d", "\"\\u4f60\\u597d\""},
      {L"</script>\n", "\"</script>\\u000a\""},
      {L"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsStringLiteral(c.text), c.literal);
}

TEST(FindScripts, AStepScriptCarriesItsTextAndDirection) {
  const std::string next = FindStepScript(L"x", 1), previous = FindStepScript(L"x", -1);
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // check.
  EXPECT_EQ(next.rfind("var q = \"x\", step = 1;", 0), 0u) << next;
  EXPECT_EQ(previous.rfind("var q = \"x\", step = -1;", 0), 0u) << previous;
  EXPECT_NE(next.find("text = "), std::string::npos);
  // The unsigned type matters: a UTF-8 byte such as 0xE4 would be negative as a signed char and
  // pass.
  for (const unsigned char c : next) EXPECT_LT(c, 0x80u);
}

}  // namespace
}  // namespace browser
