/*
 * Pins, character by character, the JavaScript that the locator builders compose; no script is run
 * here. Either form leaves the wanted element in a variable named dom, which the operation
 * appended to it then uses. BuildMatchLocator writes loops that match outer HTML, and BuildLocator
 * writes calls to finds, or to x_f and find when a frame path is given. Spacing and line ends
 * belong to the expected text.
 */
#include "automation/locators.h"

#include <gtest/gtest.h>

#include <string>

namespace automation {
namespace {

// Each hit assigns dom again, so the last matching element wins.
TEST(BuildMatchLocator, TopDocument) {
  EXPECT_EQ(BuildMatchLocator("", "input", "btn[0-9]"),
            "var text = '';"
            "var arr = document.getElementsByTagName('input');"
            "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('btn[0-9]')){var dom = arr[n]};}");
}

// The opening text assignment gets no spaces. When no frame matches, dom_iframe stays undefined
// and reading its document throws.
TEST(BuildMatchLocator, InsideAnInlineFrameWithThreeSpacesAfterEachPiece) {
  EXPECT_EQ(BuildMatchLocator("login", "a", "Next"),
            "var text = '';"
            "var arr = document.getElementsByTagName('iframe');   "
            "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('login')){var dom_iframe = "
            "arr[n].contentWindow};}   "
            "var arr = dom_iframe.document.getElementsByTagName('a');   "
            "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('Next')){var dom = arr[n]};}   ");
}

// The double quotes stay bare because the literal is single quoted, while the real CR and LF must
// become \r\n to keep the literal on one line.
TEST(BuildMatchLocator, PatternsAreSingleQuotedLiteralContent) {
  // A regular expression keeps its backslashes: the page's match gets \d.
  EXPECT_EQ(BuildMatchLocator("f'1", "in'put", "id=\"a\\d\"\r\n"),
            "var text = '';"
            "var arr = document.getElementsByTagName('iframe');   "
            "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('f\\'1')){var dom_iframe = "
            "arr[n].contentWindow};}   "
            "var arr = dom_iframe.document.getElementsByTagName('in\\'put');   "
            "for(var n=0;n <arr.length;n++){if (arr[n].outerHTML.match('id=\"a\\\\d\"\\r\\n')){var dom = "
            "arr[n]};}   ");
}

TEST(BuildLocator, ComposesFindsOrFindWithTheFrameDocument) {
  struct Case {
    ElementTarget target;  // tag, key, index, framePath, matchAttr, suffix
    std::string locator;
  };
  // The frame path picks the form, and with it the quotes around the attribute: da'ta stays as it
  // is between double quotes for finds, but becomes da\'ta between single quotes for find.
  const Case cases[] = {
      {{"input", "user", 0, "", "", ""}, "var dom = finds(\"input==user\",0,\"\");\r\n"},
      {{"div", "a", 2, "", "", "parentNode"}, "var dom = finds(\"div==a\",2,\"\").parentNode;\r\n"},
      {{"li", "7", -1, "", "data-id", ""}, "var dom = finds(\"li==7\",-1,\"data-id\");\r\n"},
      {{"input", "q", 1, "main|0", "", ""}, "var doc = x_f(\"main|0\");\r\nvar dom = find(doc,\"input==q\",1,'');\r\n"},
      {{"a", "k", 0, "f", "data-x", "firstChild.nodeValue"},
       "var doc = x_f(\"f\");\r\nvar dom = find(doc,\"a==k\",0,'data-x').firstChild.nodeValue;\r\n"},
      // Texts between quotes are literal content; the suffix is code.
      {{"in\"put", "say \"hi\"\\", 0, "", "da'ta", ""},
       "var dom = finds(\"in\\\"put==say \\\"hi\\\"\\\\\",0,\"da'ta\");\r\n"},
      {{"a", "it's", 0, "fr\"ame\n", "da'ta", ""},
       "var doc = x_f(\"fr\\\"ame\\n\");\r\nvar dom = find(doc,\"a==it's\",0,'da\\'ta');\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildLocator(c.target), c.locator) << c.locator;
}

TEST(BuildLocator, ArgumentOrderOfTheOperation) {
  // (tag, key, index, matchAttr, framePath, suffix)
  EXPECT_EQ(BuildLocator("a", "b", 3, "attr", "", "x"), "var dom = finds(\"a==b\",3,\"attr\").x;\r\n");
  // This overload takes the match attribute before the frame path, the reverse of the order in
  // ElementTarget. Both are strings, so swapped arguments would still compile.
  EXPECT_EQ(BuildLocator("a", "b", 3, "attr", "path", ""),
            "var doc = x_f(\"path\");\r\nvar dom = find(doc,\"a==b\",3,'attr');\r\n");
}

}  // namespace
}  // namespace automation
