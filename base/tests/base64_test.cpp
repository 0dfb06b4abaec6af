#include "base/base64.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Base64, RoundTripsEveryLengthAndEncodesAsTheStandardSays) {
  const std::string texts[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x80", 3)};
  for (const std::string& text : texts) {
    std::string back;
    ASSERT_TRUE(Base64Decode(Base64Encode(text), back));
    EXPECT_EQ(back, text);
  }
  EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
}

TEST(Base64, RefusesMalformedInput) {
  std::string out;
  EXPECT_FALSE(Base64Decode("Zm9v!mFy", out));  // a character outside the alphabet
  EXPECT_FALSE(Base64Decode("Zm==9v", out));    // data after padding
  EXPECT_FALSE(Base64Decode("Zg===", out));     // too much padding
  // Lengths no base64 text has: a last group of one character, padding that
  // does not fill the last group. Without padding the text is read as well.
  for (const char* malformed : {"Z", "Zm9vY", "Zm9vY===", "Zm9vYg=", "Zm9vYmE==", "Zg==="})
    EXPECT_FALSE(Base64Decode(malformed, out)) << malformed;
  ASSERT_TRUE(Base64Decode("Zm9vYg", out));
  EXPECT_EQ(out, "foob");
}

}  // namespace
}  // namespace base
