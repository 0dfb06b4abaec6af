/*
 * Pins, character for character, the JavaScript that the script builders return; nothing here runs
 * in a page. Scripts without variable parts share one table, and the others get tests for how they
 * splice in addresses, coordinates and search text. Scripts that answer something leave it in a
 * page variable named text, so that assignment matters as much as the expression. Spaces and line
 * breaks count in each comparison.
 */
#include "automation/page_scripts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace automation::scripts {
namespace {

TEST(PageScripts, FixedScripts) {
  struct Case {
    const char* operation;
    std::string script;
    std::string expected;
  };
  // Near twins differ in single characters: GetPageHref has a space before its semicolon,
  // GetPageUrl has none, and ReadPageUrl adds a line break. Merging such builders would fail this
  // table.
  const Case cases[] = {
      {"GetFrameCount", GetFrameCount(), "var text = '0'; text = window.frames.length;"},
      {"ReadAnswer", ReadAnswer(), ""},
      {"GetPageHost", GetPageHost(), "text = window.location.host;"},
      {"GetPageHref", GetPageHref(), "text = window.location.href ;"},
      {"GetPageCharset", GetPageCharset(), "text = document.charset;"},
      {"GetPageReadyState", GetPageReadyState(), "text = document.readyState;"},
      {"GetPageScrollWidth", GetPageScrollWidth(), "text = document.documentElement.scrollWidth;"},
      {"GetPageTitle", GetPageTitle(), "text = document.title;"},
      {"GetPageScrollHeight", GetPageScrollHeight(), "text = document.documentElement.scrollHeight;"},
      {"UnlockPageHandlers", UnlockPageHandlers(),
       "javascript:document.ondragstart = document.onselectstart = document.oncontextmenu = "
       "function(){return true;};"},
      {"UnlockPageInput", UnlockPageInput(),
       "javascript:document.onselectstart = document.oncontextmenu = document.onmousedown = document.onkeydown = "
       "function(){return true;};"},
      {"InterceptAlerts", InterceptAlerts(),
       "window.alert = function(str){console.log('拦截信息框:   '+str) }; text='success';\r\n"},
      {"ReloadPage", ReloadPage(), "window.location.reload()"},
      {"GetPageUrl", GetPageUrl(), "text = window.location.href;"},
      {"GetPageCookie", GetPageCookie(), "text = document.cookie;"},
      {"GetDocumentProperty", GetDocumentProperty("body.clientWidth"), "text = document.body.clientWidth;"},
      {"GetPageText", GetPageText(), "text = document.body.outerText;"},
      {"GetPageHtml", GetPageHtml(), "text = document.documentElement.outerHTML;"},
      {"GetPageReferrer", GetPageReferrer(), "text = document.referrer;"},
      {"GetPageInnerHtml", GetPageInnerHtml(), "text = document.getElementsByTagName('html')[0].innerHTML;"},
      {"GetScrollPosition", GetScrollPosition(),
       "var x = window.pageXOffset;var y = window.pageYOffset;text = x+','+y;"},
      {"ReadPageUrl", ReadPageUrl(), "text = window.location.href;\r\n"},
      {"ReadDocumentProperty", ReadDocumentProperty("title"), "text = document.title;\r\n"},
      {"ReadPageText", ReadPageText(), "text = document.body.outerText;\r\n"},
      {"ReadBodyHtml", ReadBodyHtml(), "text = document.body.outerHTML;\r\n"},
      {"ReadScrollPosition", ReadScrollPosition(),
       "var x = window.pageXOffset;var y = window.pageYOffset;text = x+','+y;"},
      {"InterceptAlertBoxes", InterceptAlertBoxes(),
       "window.alert = function(str){console.log('拦截信息框:'+str) }; text='success';\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.script, c.expected) << c.operation;
  // The alert prefix is code page 936 text.
  EXPECT_NE(InterceptAlerts().find("\xC0\xB9\xBD\xD8"), std::string::npos);
}

// The check for http is case-sensitive, so an address in capitals still gets the prefix, and an
// empty address becomes the bare scheme.
TEST(PageScripts, NavigatePageAddsTheSchemeUnlessTheAddressBeginsWithHttp) {
  struct Case {
    std::string url;
    std::string script;
  };
  // In the last case both quotes around x are written as \', so the address cannot end the literal
  // early.
  const Case cases[] = {
      {"abc", "window.location.href = 'http://abc'"},
      {"http://a.b/", "window.location.href = 'http://a.b/'"},
      {"https://a.b/", "window.location.href = 'https://a.b/'"},
      {"HTTP://a.b/", "window.location.href = 'http://HTTP://a.b/'"},
      {"htt", "window.location.href = 'http://htt'"},
      {"", "window.location.href = 'http://'"},
      {"a.b/?q='x'", "window.location.href = 'http://a.b/?q=\\'x\\''"},
  };
  for (const Case& c : cases) EXPECT_EQ(NavigatePage(c.url), c.script) << c.url;
}

TEST(PageScripts, GoToUrlAddsNoScheme) {
  EXPECT_EQ(GoToUrl("abc"), "window.location.href = 'abc';\r\ntext = 'success';\r\n");
  // The input is a letter, a quote and a backslash. The last two each gain a backslash in front,
  // so the literal still ends at its own quote.
  EXPECT_EQ(GoToUrl("a'\\"), "window.location.href = 'a\\'\\\\';\r\ntext = 'success';\r\n");
}

TEST(PageScripts, PointScripts) {
  EXPECT_EQ(ClickAtPoint(10, -20),
            "        var dom = document.elementFromPoint(10,-20);dom.click(); text = dom.outerHTML;");
  // Offsets are added before the script is written: 10 + 3 = 13 and 20 - 4 = 16.
  EXPECT_EQ(GetPropertyAtPoint("id", 10, 20, 3, -4), "text = document.elementFromPoint(13,16).id;");
  EXPECT_EQ(GetPropertyAtPoint("", 0, 0, 0, 0), "text = document.elementFromPoint(0,0).outerHTML;");
  // Both sums leave the range of int, so the addition has to happen in a wider type: INT_MAX + 1
  // is 2147483648 and INT_MIN - 1 is -2147483649.
  EXPECT_EQ(GetPropertyAtPoint("tagName", INT_MAX, INT_MIN, 1, -1),
            "text = document.elementFromPoint(2147483648,-2147483649).tagName;");
}

// The script first loads both current offsets into x and y, then overwrites just the given ones,
// so an omitted axis keeps its position.
TEST(PageScripts, ScrollWritesOnlyTheGivenCoordinates) {
  const std::string current = "var x = window.pageXOffset;var y = window.pageYOffset;";
  const std::string tail = "window.scrollTo(x,y); text = 'success';";
  EXPECT_EQ(ScrollPage(std::nullopt, std::nullopt), current + tail);
  // 0 is a real coordinate; only nullopt means omitted.
  EXPECT_EQ(ScrollPage(0, std::nullopt), current + "x = 0;" + tail);
  EXPECT_EQ(ScrollPage(std::nullopt, 300), current + "y = 300;" + tail);
  EXPECT_EQ(ScrollPage(-1, 0), current + "x = -1;y = 0;" + tail);
  EXPECT_EQ(ScrollPageTo(5, 6), ScrollPage(5, 6));
}

// The third argument is the mark: 1 is written as '1', while 0 and 2 both come out as '0'.
TEST(PageScripts, CountElementsMarksOnlyForExactlyOne) {
  EXPECT_EQ(CountElements("input", "", 0), "text = listdom('input','','0');");
  EXPECT_EQ(CountElements("a", "it's", 1), "text = listdom('a','it\\'s','1');");
  EXPECT_EQ(CountElements("a", "", 2), "text = listdom('a','','0');");
}

}  // namespace
}  // namespace automation::scripts
