/*
 * Checks the hex helpers in both directions, including a round trip of all 256 byte values in both
 * letter cases.
 */
#include "base/hex_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(HexText, WritesTwoDigitsAByteInTheLettersAsked) {
  // The explicit length is needed because the first byte is NUL, which would otherwise end the
  // text.
  const std::string bytes("\x00\x0f\x7f\x80\xab\xff", 6);
  EXPECT_EQ(HexText(bytes, HexLetters::kUpper), "000F7F80ABFF");
  EXPECT_EQ(HexText(bytes, HexLetters::kLower), "000f7f80abff");
  EXPECT_EQ(HexText("", HexLetters::kLower), "");
  std::string out = "%";
  AppendHexByte(out, 0x2F, HexLetters::kUpper);
  EXPECT_EQ(out, "%2F");
}

TEST(HexText, ReadsBackEveryByteInEitherCase) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  for (const HexLetters letters : {HexLetters::kUpper, HexLetters::kLower})
    EXPECT_EQ(BytesOfHexText(HexText(every, letters)), every);
  EXPECT_EQ(BytesOfHexText("aBcD"), std::string("\xab\xcd"));
}

TEST(HexText, RefusesOddLengthsAndCharactersThatAreNoDigits) {
  for (const char* text : {"a", "abc", "0g", "g0", " 0", "0x", "-1", "\x80\x80"})
    EXPECT_EQ(BytesOfHexText(text), std::nullopt) << text;
  // Most of these are the direct neighbours of the three digit ranges, such as '/' and ':' around
  // 0-9.
  for (const char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) EXPECT_EQ(HexDigitValue(c), -1) << c;
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('F'), 15);
}

}  // namespace
}  // namespace base
