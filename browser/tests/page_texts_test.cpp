// The texts the main window shows and stores.
#include <gtest/gtest.h>

#include "browser/addresses.h"
#include "browser/page_texts.h"

namespace browser {
namespace {

// Loading turns the portal address into the secure home page and display turns that back, while
// the plain home page address passes through both unchanged.
TEST(PageTexts, ThePortalOpensAsTheSecureHomePageAndShowsAsThePortal) {
  EXPECT_EQ(AddressToLoad(kPortalAddress), kSecureHomePageAddress);
  EXPECT_EQ(AddressToLoad("http://127.0.0.1:8080/a"), "http://127.0.0.1:8080/a");
  EXPECT_EQ(AddressToLoad(kHomePageAddress), kHomePageAddress);
  EXPECT_EQ(DisplayAddress(kSecureHomePageAddress), kPortalAddress);
  EXPECT_EQ(DisplayAddress(kHomePageAddress), kHomePageAddress);
  // Nothing completes or checks an address.
  EXPECT_EQ(AddressToLoad("www.kelo-soft.com"), "www.kelo-soft.com");
}

// Each clock field is padded to two digits, so 9, 5, 7 gives 09:05:07. The line opens with a
// space, and an empty title or address still leaves the colon and the arrow in place.
TEST(PageTexts, StatusLineHasTheClockAFullWidthColonAndAnArrow) {
  EXPECT_EQ(StatusLine({9, 5, 7}, "标题", "http://a/"), " 09:05:07：标题 → http://a/");
  EXPECT_EQ(StatusLine({23, 59, 0}, "", ""), " 23:59:00： → ");
}

// Both time-out codes share one reason, and so do the two certificate codes. A code without a text
// of its own is shown as it came, behind a general label.
TEST(PageTexts, FailuresAreSaidPlainly) {
  const struct {
    const char* error;
    const char* reason;
  } cases[] = {
      {"net::ERR_NAME_NOT_RESOLVED", "找不到该网站的服务器（域名无法解析）"},
      {"net::ERR_CONNECTION_REFUSED", "服务器拒绝了连接"},
      {"net::ERR_CONNECTION_TIMED_OUT", "连接超时，服务器没有响应"},
      {"net::ERR_TIMED_OUT", "连接超时，服务器没有响应"},
      {"net::ERR_CERT_AUTHORITY_INVALID", "网站的证书不受信任"},
      {"net::ERR_CERT_WEAK_KEY", "网站的证书不受信任"},
      {"net::ERR_SOMETHING_NEW", "网络错误 net::ERR_SOMETHING_NEW"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadFailureReason(c.error), c.reason) << c.error;
  EXPECT_EQ(FailureStatusLine({8, 0, 1}, "服务器拒绝了连接", "http://a/"),
            " 08:00:01：无法打开网页（服务器拒绝了连接） → http://a/");
}

// An empty title drops the separator as well and leaves the bare program name.
TEST(PageTexts, CaptionAndZoom) {
  EXPECT_EQ(CaptionFor("页面甲"), "页面甲 - Kelo浏览器");
  EXPECT_EQ(CaptionFor(""), "Kelo浏览器");
  EXPECT_EQ(ZoomText(125), "125%");
}

TEST(PageTexts, TodayTextHasNoLeadingZeros) {
  EXPECT_EQ(TodayText({2018, 11, 5}), "2018年11月5日");
  EXPECT_EQ(TodayText({2026, 1, 31}), "2026年1月31日");
}

// Tabs, carriage returns and line feeds go as well as spaces, a space inside the address stays,
// and a text of spaces alone becomes empty.
TEST(PageTexts, TrimSpacesAtBothEndsOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  http://a b/  ", "http://a b/"}, {"\thttp://a/\r\n", "http://a/"}, {"   ", ""}, {"", ""}, {"网址", "网址"}};
  for (const auto& c : cases) EXPECT_EQ(TrimSpaces(c.in), c.out) << c.in;
}

// The match is exact: "true", "11" and " 1" read as off. What BooleanText writes for true is one
// of the two values that read as on.
TEST(PageTexts, OnlyTrueAndOneMeanTopmost) {
  const struct {
    const char* value;
    bool on;
  } cases[] = {{"真", true}, {"1", true},     {"假", false}, {"0", false},
               {"", false},  {"true", false}, {"11", false}, {" 1", false}};
  for (const auto& c : cases) EXPECT_EQ(TopmostFromSetting(c.value), c.on) << c.value;
  EXPECT_EQ(BooleanText(true), "真");
  EXPECT_EQ(BooleanText(false), "假");
}

}  // namespace
}  // namespace browser
