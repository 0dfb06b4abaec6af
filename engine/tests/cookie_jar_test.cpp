#include "engine/cookie_jar.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CookieJar, FileRoundTripKeepsEveryField) {
  std::vector<Cookie> cookies(3);
  cookies[0] = {"a", "1", ".example.com", "/", 1893456000, true, false};
  cookies[1] = {"b", "x y", "host.test", "/p", 0, false, true};
  cookies[2] = {"c", "", "127.0.0.1", "/", 0, false, false};
  const std::string text = WriteCookieFile(cookies);
  EXPECT_NE(text.find(".example.com\tTRUE\t/\tTRUE\t1893456000\ta\t1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("#HttpOnly_host.test\tFALSE\t/p\tFALSE\t0\tb\tx y\n"), std::string::npos) << text;
  std::vector<Cookie> read;
  ASSERT_TRUE(ReadCookieFile(text, read));
  ASSERT_EQ(read.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read[i].name, cookies[i].name);
    EXPECT_EQ(read[i].value, cookies[i].value);
    EXPECT_EQ(read[i].domain, cookies[i].domain);
    EXPECT_EQ(read[i].path, cookies[i].path);
    EXPECT_EQ(read[i].expires, cookies[i].expires);
    EXPECT_EQ(read[i].secure, cookies[i].secure);
    EXPECT_EQ(read[i].httpOnly, cookies[i].httpOnly);
  }
}

TEST(CookieJar, FilesThatAreNotCookieFilesAreRefusedWhole) {
  std::vector<Cookie> read = {Cookie{}};
  EXPECT_TRUE(ReadCookieFile("", read));
  EXPECT_TRUE(read.empty());
  for (const char* bad : {"garbage\n", "a\tTRUE\t/\tFALSE\t0\tn\n", "a\tMAYBE\t/\tFALSE\t0\tn\tv\n",
                          "a\tTRUE\t/\tFALSE\tsoon\tn\tv\n", "\x01\x02 binary\n"}) {
    read = {Cookie{}};
    EXPECT_FALSE(ReadCookieFile(bad, read)) << bad;
    EXPECT_EQ(read.size(), 1u) << "a refused file changes nothing";
  }
  // curl's own files: CRLF line ends, comments, HttpOnly lines.
  ASSERT_TRUE(ReadCookieFile("# Netscape HTTP Cookie File\r\n\r\n#HttpOnly_.a.b\tTRUE\t/\tFALSE\t0\tk\tv\r\n", read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(read[0].httpOnly);
}

TEST(CookieJar, CookieLinesAndDates) {
  Cookie c;
  ASSERT_TRUE(ParseCookieLine(
      " sid = abc ; Path=/x; Domain=Example.com; Secure; HttpOnly; Expires=Wed, 21 Oct 2026 07:28:00 GMT",
      "http://www.example.com:8080/page", 1000, c));
  EXPECT_EQ(c.name, "sid");
  EXPECT_EQ(c.value, "abc");
  EXPECT_EQ(c.domain, ".example.com");
  EXPECT_EQ(c.path, "/x");
  EXPECT_TRUE(c.secure);
  EXPECT_TRUE(c.httpOnly);
  EXPECT_EQ(c.expires, 1792567680);
  ASSERT_TRUE(
      ParseCookieLine("k=v; max-age=60; expires=Wed, 21 Oct 2026 07:28:00 GMT", "http://127.0.0.1:5/", 1000, c));
  EXPECT_EQ(c.domain, "127.0.0.1");
  EXPECT_EQ(c.expires, 1060);
  EXPECT_EQ(CookieToProtocol(c).value("url", std::string()), "http://127.0.0.1/");
  EXPECT_FALSE(ParseCookieLine("novalue", "http://a/", 0, c));
  EXPECT_FALSE(ParseCookieLine("=v", "http://a/", 0, c));
  EXPECT_EQ(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777);
  EXPECT_EQ(ParseHttpDate("not a date"), 0);
}

}  // namespace
}  // namespace engine
