#include "automation/script_literal.h"

#include <gtest/gtest.h>

#include <string>

namespace automation {
namespace {

TEST(LiteralContent, EscapesWhatWouldEndOrBreakTheLiteral) {
  struct Case {
    std::string text;
    char quote;
    std::string content;
  };
  const Case cases[] = {
      {"plain text 1", '\'', "plain text 1"},
      {"it's", '\'', "it\\'s"},
      {"it's", '"', "it's"},  // the other quote ends nothing
      {"say \"hi\"", '"', "say \\\"hi\\\""},
      {"say \"hi\"", '\'', "say \"hi\""},
      {"a\\b\\", '\'', "a\\\\b\\\\"},
      {"\\'", '\'', "\\\\\\'"},  // an escaped quote of the caller stays text
      {"one\r\ntwo\nthree\r", '"', "one\\r\\ntwo\\nthree\\r"},
      {"tab\tstays", '"', "tab\tstays"},
      {"", '"', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LiteralContent(c.text, c.quote), c.content) << c.text;
}

TEST(LiteralContent, DoubleByteCharactersPassWholeEvenWithBackslashTrail) {
  // 淺 is 0x9C 0x5C and 乗 is 0x81 0x5C: doubling their trail byte would
  // leave a stray backslash in the page.
  EXPECT_EQ(std::string("淺"), "\x9C\x5C");
  EXPECT_EQ(LiteralContent("淺乗", '\''), "淺乗");
  EXPECT_EQ(LiteralContent("淺\\乗'", '\''), "淺\\\\乗\\'");
  EXPECT_EQ(LiteralContent("拦截信息框", '"'), "拦截信息框");
}

TEST(LiteralContent, StrayLeadByteCannotSwallowAnEscape) {
  // A converter may pair a lone lead byte with the next byte; with an
  // escape there, the quote after it would end the literal.
  EXPECT_EQ(LiteralContent("\x81'", '\''), "?\\'");
  EXPECT_EQ(LiteralContent("a\x81", '\''), "a?");
  EXPECT_EQ(LiteralContent("\x81\"", '"'), "?\\\"");
  EXPECT_EQ(LiteralContent("\x81\n", '"'), "?\\n");
  // Single bytes that are not lead bytes stay.
  EXPECT_EQ(LiteralContent("\x80\xFF", '"'), "\x80\xFF");
}

TEST(Decimal, WritesSignedDecimals) {
  EXPECT_EQ(Decimal(0), "0");
  EXPECT_EQ(Decimal(-17), "-17");
  EXPECT_EQ(Decimal(2147483647), "2147483647");
  EXPECT_EQ(Decimal(-2147483648LL - 5), "-2147483653");
}

}  // namespace
}  // namespace automation
