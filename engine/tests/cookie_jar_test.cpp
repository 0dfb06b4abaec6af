#include "engine/network/cookie_jar.h"

#include <gtest/gtest.h>

#include "base/ascii_text.h"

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

// Dates a server may send: a clock out of range is no date; a year past 9999
// is read as 9999, however many digits it has.
TEST(CookieJar, DatesOutOfRangeAreNotComputedPastTheirLimits) {
  const struct {
    const char* date;
    double seconds;
  } cases[] = {
      {"Wed, 21 Oct 2026 99999999999:00:00 GMT", 0},
      {"Wed, 21 Oct 2026 2147483647:00:00 GMT", 0},
      {"Wed, 21 Oct 2026 24:00:00 GMT", 0},
      {"Wed, 21 Oct 2026 07:60:00 GMT", 0},
      {"Wed, 21 Oct 2026 07:28:60 GMT", 0},
      {"Wed, 21 Oct 2026 :28:00 GMT", 0},
      {"Wed, 21 Oct 2026 07:28 GMT", 1792567680},
      {"Fri, 31 Dec 9999 23:59:59 GMT", 253402300799},
      {"Fri, 31 Dec 99999999999999999999 23:59:59 GMT", 253402300799},
      {"Fri, 31 Dec 9223372036854775807 23:59:59 GMT", 253402300799},
      {"Fri, 31 Dec 1e300 23:59:59 GMT", 253402300799},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHttpDate(c.date), c.seconds) << c.date;
}

// Expiry times of any size, from the file or the browser, are written as the
// whole numbers the file holds and read back as written.
TEST(CookieJar, ExpiriesOfAnySizeAreKeptWithinTheFilesNumbers) {
  std::vector<Cookie> read;
  ASSERT_TRUE(
      ReadCookieFile(".a.b\tTRUE\t/\tFALSE\t1e300\tx\t1\n"
                     ".a.b\tTRUE\t/\tFALSE\tinf\ty\t1\n"
                     ".a.b\tTRUE\t/\tFALSE\tnan\tz\t1\n"
                     ".a.b\tTRUE\t/\tFALSE\t-5\tw\t1\n",
                     read));
  ASSERT_EQ(read.size(), 4u);
  std::vector<Cookie> fromBrowser = {{"v", "1", ".a.b", "/", 1e300, false, false}};
  const std::string text = WriteCookieFile(read) + WriteCookieFile(fromBrowser);
  EXPECT_NE(text.find("\t253402300799\tx\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\t253402300799\ty\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\t0\tz\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\t0\tw\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\t253402300799\tv\t"), std::string::npos) << text;
}

// Every line the jar writes it reads again; a cookie it cannot write as such
// a line is left out, and a line it cannot read in its own file costs that
// cookie only, never the file.
TEST(CookieJar, TheJarReadsWhatItWritesAndKeepsTheRestOfItsFile) {
  const std::vector<Cookie> cookies = {
      {"dot", "1", ".", "/", 0, false, false},     {"empty", "1", "", "/", 0, false, false},
      {"hash", "1", "#h", "/", 0, false, false},   {"hash", "1", ".#h", "/", 0, true, false},
      {"tab", "1", "a\tb", "/", 0, false, false},  {"path", "1", "h", "/a\nb", 0, false, false},
      {"", "nameless", "h", "/", 0, false, false}, {"kept", "1", "h", "/", 0, false, false},
  };
  const std::string text = WriteCookieFile(cookies);
  std::vector<Cookie> read;
  ASSERT_TRUE(ReadCookieFile(text, read)) << text;
  ASSERT_EQ(read.size(), 3u) << text;
  EXPECT_EQ(read[0].domain, ".#h");
  EXPECT_EQ(read[1].value, "nameless");
  EXPECT_EQ(read[2].name, "kept");
  EXPECT_EQ(WriteCookieFile(read), text);

  // Lines of the jar's own file that the jar could not have written.
  ASSERT_TRUE(ReadCookieFile(WriteCookieFile({}) + ".\tFALSE\t/\tFALSE\t0\tdot\t1\n"
                                                   "h\tTRUE\t/\tFALSE\t0\tkept\t1\n"
                                                   "garbage\n",
                             read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, "kept");
  // The same lines in a file without the header: not the jar's file.
  EXPECT_FALSE(ReadCookieFile(".\tFALSE\t/\tFALSE\t0\tdot\t1\nh\tTRUE\t/\tFALSE\t0\tkept\t1\n", read));
}

// The browser's cookie objects: a field of another type counts as missing.
TEST(CookieJar, ProtocolCookiesOfWrongTypesGiveDefaults) {
  const Cookie c = CookieFromProtocol(nlohmann::json{
      {"name", 5}, {"value", "v"}, {"domain", nullptr}, {"path", true}, {"secure", "yes"}, {"expires", "soon"}});
  EXPECT_EQ(c.name, "");
  EXPECT_EQ(c.value, "v");
  EXPECT_EQ(c.domain, "");
  EXPECT_EQ(c.path, "/");
  EXPECT_FALSE(c.secure);
  EXPECT_EQ(c.expires, 0);
  for (const nlohmann::json& notAnObject : {nlohmann::json(3), nlohmann::json::array({1}), nlohmann::json("x")})
    EXPECT_EQ(CookieFromProtocol(notAnObject).name, "");
  EXPECT_EQ(CookieFromProtocol(nlohmann::json{{"name", "n"}, {"expires", 5.5}, {"session", 1}}).expires, 5.5);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// SameSite and the partition have no field in the format: they ride on a
// comment line before the cookie's line, which curl skips, while the
// cookie's own line keeps the seven fields curl reads.
TEST(CookieJar, SameSiteAndPartitionSurviveInALineCurlSkips) {
  Cookie none{"n", "1", "127.0.0.1", "/", 1893456000, true, false, "None"};
  Cookie partitioned{"p", "2", ".example.com", "/", 0, true, true, "Lax", "https://top.example", true};
  Cookie plain{"plain", "3", "h", "/", 0, false, false};
  const std::string text = WriteCookieFile({none, partitioned, plain});
  EXPECT_NE(text.find("#Kelo_Attributes\tSameSite=None\n127.0.0.1\tFALSE\t/\tTRUE\t1893456000\tn\t1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("#Kelo_Attributes\tSameSite=Lax\tPartitionKey=https://top.example\tCrossSiteAncestor=TRUE\n"
                      "#HttpOnly_.example.com\tTRUE\t"),
            std::string::npos)
      << text;
  // As curl reads the file: comment lines skipped, each cookie line exactly seven fields.
  for (const std::string& line : base::Split(text, '\n')) {
    if (line.empty() || (line[0] == '#' && line.rfind("#HttpOnly_", 0) != 0)) continue;
    EXPECT_EQ(base::Split(line, '\t').size(), 7u) << line;
  }
  std::vector<Cookie> read;
  ASSERT_TRUE(ReadCookieFile(text, read));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].sameSite, "None");
  EXPECT_EQ(read[1].sameSite, "Lax");
  EXPECT_EQ(read[1].partitionSite, "https://top.example");
  EXPECT_TRUE(read[1].crossSiteAncestor);
  EXPECT_TRUE(read[1].httpOnly);
  EXPECT_EQ(read[2].sameSite, "") << "the attributes belong to the next line only";
  EXPECT_EQ(read[2].partitionSite, "");
  EXPECT_EQ(WriteCookieFile(read), text);

  // Through the protocol and back.
  const Cookie back = CookieFromProtocol(CookieToProtocol(partitioned));
  EXPECT_EQ(back.sameSite, "Lax");
  EXPECT_EQ(back.partitionSite, "https://top.example");
  EXPECT_TRUE(back.crossSiteAncestor);
  EXPECT_EQ(CookieFromProtocol({{"name", "a"}, {"sameSite", "Bogus"}, {"partitionKey", 5}}).sameSite, "");
  EXPECT_EQ(CookieFromProtocol({{"name", "a"}, {"partitionKey", "https://old.example"}}).partitionSite,
            "https://old.example");
  // An attributes line followed by something else is forgotten; unknown values are skipped.
  ASSERT_TRUE(ReadCookieFile(WriteCookieFile({}) +
                                 "#Kelo_Attributes\tSameSite=Odd\tFuture=1\nh\tFALSE\t/\tFALSE\t0\ta\t1\n"
                                 "#Kelo_Attributes\tSameSite=Strict\n\nh\tFALSE\t/\tFALSE\t0\tb\t1\n",
                             read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].sameSite, "");
  EXPECT_EQ(read[1].sameSite, "");
  EXPECT_EQ(Cookie{}.sameSite, "");
  // A line from wkeSetCookie names its SameSite in any case.
  Cookie parsed;
  ASSERT_TRUE(ParseCookieLine("a=1; SameSite=none; Secure", "https://h.example/", 0, parsed));
  EXPECT_EQ(parsed.sameSite, "None");
}

}  // namespace
}  // namespace engine
