/*
 * Checks the ASCII text helpers at the edges of their rules: bytes next to the letter ranges,
 * bytes above 0x7F, text made only of spaces, and separators at the ends.
 */
#include "base/ascii_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(AsciiText, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(AsciiLower("Content-Type: TEXT/Html"), "content-type: text/html");
  // Bytes of code page 936 characters (here 中 and 陌) stay as they are.
  EXPECT_EQ(AsciiLower("\xD6\xD0\xC4\xB0"
                       "Ab"),
            "\xD6\xD0\xC4\xB0"
            "ab");
  // These four characters sit directly before and after A-Z and a-z, so a range that is off by one
  // would change them.
  EXPECT_EQ(AsciiLower("@[`{"), "@[`{");
  EXPECT_TRUE(EqualNoCase("Update.EXE", "update.exe"));
  EXPECT_FALSE(EqualNoCase("update.exe", "update.ex"));
  EXPECT_FALSE(EqualNoCase("\xC1", "\xE1"));  // no Latin-1 folding
}

TEST(AsciiText, TrimsTheGivenSpacesAtBothEnds) {
  struct Case {
    std::string text, spaces, trimmed;
  };
  // The second case trims spaces only, so its outer tabs must stay.
  const Case cases[] = {
      {" \t a b \r\n", std::string(kAsciiWhitespace), "a b"},
      {"\t a \t", " ", "\t a \t"},
      {"  a  ", " ", "a"},
      {"   ", " ", ""},
      {"", " ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Trimmed(c.text, c.spaces), c.trimmed) << c.text;
}

TEST(AsciiText, SplitsKeepingEmptyParts) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(Split("", ';'), Parts{});
  EXPECT_EQ(Split("a", ';'), Parts{"a"});
  EXPECT_EQ(Split("a;;b", ';'), (Parts{"a", "", "b"}));
  EXPECT_EQ(Split("a;", ';'), (Parts{"a", ""}));
  EXPECT_EQ(Split(";", ';'), (Parts{"", ""}));
}

}  // namespace
}  // namespace base
