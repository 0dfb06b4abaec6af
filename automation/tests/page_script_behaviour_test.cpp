// The composed scripts and the helper library, run in a real page the way
// the page engine runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/answer_reading.h"
#include "automation/element_scripts.h"
#include "automation/match_scripts.h"
#include "automation/page_scripts.h"
#include "automation/script_literal.h"
#include "automation/script_run.h"
#include "automation/tests/code_page_936.h"
#include "automation/tests/headless_page.h"

namespace automation {
namespace {

using testing::HeadlessPage;

class PageScriptBehaviour : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { page_ = HeadlessPage::Start().release(); }
  static void TearDownTestSuite() {
    delete page_;
    page_ = nullptr;
  }
  void SetUp() override {
    if (!page_) GTEST_SKIP() << "headless Chromium is not available";
  }

  static void Show(const std::string& body) {
    ASSERT_TRUE(
        page_->Show("<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>"));
  }
  // An inline frame named `name` inside the document reached by `parent`
  // (a JavaScript expression), filled with `body`.
  static void AddFrame(const std::string& parent, const std::string& name, const std::string& body) {
    ASSERT_EQ(page_->Evaluate("(function(){var d = " + parent + "; var f = d.createElement('iframe'); f.name = '" +
                              name + "'; f.id = 'id_" + name +
                              "'; d.body.appendChild(f); f.contentDocument.open(); f.contentDocument.write(" +
                              nlohmann::json(body).dump() + "); f.contentDocument.close(); return 'ok';})()"),
              "ok");
  }
  static std::string RunPage(const std::string& script) { return page_->Run(ComposePageRun(script, 0).script); }
  static std::string RunLibrary(const std::string& script) { return page_->Run(ComposeLibraryRun(script, 0).script); }

  static HeadlessPage* page_;
};

HeadlessPage* PageScriptBehaviour::page_ = nullptr;

ElementTarget Key(const std::string& tag, const std::string& key, int index = 0, const std::string& matchAttr = "",
                  const std::string& framePath = "") {
  return ElementTarget{tag, key, index, framePath, matchAttr, ""};
}

// Double-byte characters whose trail byte is a backslash, the ones the system
// maps to private-use characters (A1-A7 5C, FE 5C) included, are one
// character each on the way to the page and come back as they were.
TEST(CodePage936, PairsWithABackslashTrailAreOneCharacter) {
  ASSERT_TRUE(testing::CodePage936Loaded()) << testing::kCodePage936Table;
  for (const std::string pair : {"\xA1\x5C", "\xA7\x5C", "\xFE\x5C", "\xD5\x5C", "\x81\x5C"}) {
    const std::u16string wide = testing::Cp936ToUtf16(pair);
    ASSERT_EQ(wide.size(), 1u) << pair;
    EXPECT_NE(wide[0], u'\\') << pair;
    EXPECT_EQ(testing::Utf16ToCp936(wide), pair);
  }
  EXPECT_EQ(testing::Cp936ToUtf16("\xB0\xA1"), u"\u554A");
}

TEST_F(PageScriptBehaviour, TextWithBackslashTrailBytesReachesThePageWhole) {
  Show("");
  for (const std::string text : {"\xA1\x5C", "\xA7\x5C'", "\xFE\x5C\\", "\xD5\x5C\"x", "a\xA3\x5C\xA3\x5C"}) {
    EXPECT_EQ(RunLibrary("text = '" + LiteralContent(text, '\'') + "';"), text) << text;
    EXPECT_EQ(RunLibrary("text = \"" + LiteralContent(text, '"') + "\";"), text) << text;
  }
}

TEST_F(PageScriptBehaviour, HelperTextFunctions) {
  Show("");
  struct Case {
    std::string script;
    std::string answer;
  };
  const Case cases[] = {
      {"text = str_mid('a<b>c<d>', '<', '>');", "b"},
      {"text = str_mid('ab>c<d', '<', '>');", "undefined"},  // no b after the a
      {"text = str_mid('abc', 'x', 'c');", "undefined"},
      {"text = str_mid('k=v;k=w;', 'k=', ';');", "v"},
      {"text = JSON.stringify(str_mid_all('[1]x[2][3', '[', ']'));", "[\"1\",\"2\"]"},
      {"text = JSON.stringify(str_mid_all('none', '[', ']'));", "[]"},
      {"text = str_mid_all('abc', '', '').length;", "4"},  // empty markers still end
  };
  for (const Case& c : cases) EXPECT_EQ(RunLibrary(c.script), c.answer) << c.script;
}

TEST_F(PageScriptBehaviour, TagValueLocatorKeyRules) {
  Show(
      "<p>p0</p><p>p1</p><p id=\"a\" class=\"a\">both</p><p class=\"a\">later</p><p id=\"3x\">tx</p>"
      "<p data-id=\"7\">seven</p><p data-id=\"7\">seven2</p><p>p7</p>"
      "<input name=\"n\" value=\"n\" id=\"named\"><input value=\"n\" id=\"after\">"
      "<b></b><b id=\"b2\"></b><svg><rect></rect><rect id=\"r2\"></rect></svg>");
  struct Case {
    ElementTarget target;
    std::string answer;
  };
  const Case cases[] = {
      {Key("p", "3"), "later"},     // a number picks that position: the fourth p
      {Key("p", "3", 5), "later"},  // ... whatever the index
      {Key("p", "3x"), "tx"},       // not a number: matched as text
      {Key("p", "a", 0), "both"},   // id a
      {Key("p", "a", 1), "both"},   // className a of the same element counts again
      {Key("p", "a", 2), "later"},
      {Key("p", "7", 0, "data-id"), "seven"},
      {Key("p", "7", 1, "data-id"), "seven2"},
      {Key("p", "7"), "p7"},  // without the attribute: the eighth p
      {Key("p", "nothing"), "undefined"},
      {Key("p", "tx", 0, "", "nosuchframe"), "undefined"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunLibrary(scripts::GetElementInnerHtml(c.target)), c.answer)
        << c.target.key << " " << c.target.index << " " << c.target.matchAttr;
  // An empty key: an element without children has the empty visible text
  // and markup (each counted, after its empty id and class); an SVG element
  // has no visible text and no class text, so only its id and markup count.
  EXPECT_EQ(RunLibrary(scripts::ReadElementProperty(Key("b", "", 3), "id")), "");
  EXPECT_EQ(RunLibrary(scripts::ReadElementProperty(Key("b", "", 5), "id")), "b2");
  EXPECT_EQ(RunLibrary(scripts::ReadElementProperty(Key("rect", "", 2), "id")), "r2");
  // A holding name test ends that element's tests: its value is not counted.
  EXPECT_EQ(RunLibrary(scripts::ReadElementProperty(Key("input", "n", 1), "id")), "after");
  // The suffix makes the operation act on a member of the element.
  ElementTarget parent = Key("p", "3x");
  parent.suffix = "parentNode";
  EXPECT_EQ(RunLibrary(scripts::ReadElementProperty(parent, "tagName")), "BODY");
}

TEST_F(PageScriptBehaviour, FramesByPathNameAndMatch) {
  Show("<p>top</p>");
  AddFrame("document", "f1", "<input id='q' value='inner'>");
  AddFrame("document.getElementById('id_f1').contentDocument", "deep", "<b id='x'>deepest</b>");
  page_->TakeConsole();

  EXPECT_EQ(RunLibrary(scripts::GetElementValue(Key("input", "q", 0, "", "f1"))), "inner");
  const std::vector<std::string> console = page_->TakeConsole();
  const std::vector<std::string> expected = {
      "查找指定标志符框架:f1,框架数量:1",
      "符合的name:f1|<iframe name=\"f1\" id=\"id_f1\"></iframe>",
  };
  EXPECT_EQ(console, expected);

  EXPECT_EQ(RunLibrary(scripts::GetElementValue(Key("input", "q", 0, "", "0"))), "inner");
  EXPECT_EQ(RunLibrary(scripts::GetElementInnerHtml(Key("b", "x", 0, "", "f1|deep"))), "deepest");
  EXPECT_EQ(RunLibrary(scripts::GetElementInnerHtml(Key("b", "x", 0, "", "id_f1|0"))), "deepest");
  EXPECT_EQ(RunLibrary(scripts::GetElementValue(Key("input", "q", 0, "", "nosuch"))), "undefined");
  EXPECT_EQ(RunLibrary(scripts::GetElementValue(Key("input", "q", 0, "", "4"))), "undefined");  // throws

  // The frame window runs the caller's script in its own global scope.
  EXPECT_EQ(RunLibrary(FrameWindowScript("f1", "text = document.getElementById('q').value + \"\\\"'\";")), "inner\"'");
  EXPECT_EQ(RunLibrary(FrameWindowScript("f1|deep", "text = document.getElementById('x').innerHTML")), "deepest");
  EXPECT_EQ(RunLibrary(FrameWindowScript("nosuch", "text = 1")), "undefined");

  // The match locator inside the inline frame whose outer HTML matches.
  EXPECT_EQ(RunPage(scripts::GetValueByMatch({"id_f1", "input", "id=\"q\""})), "inner");
  EXPECT_EQ(RunPage(scripts::GetValueByMatch({"no-frame", "input", "q"})), "undefined");
}

TEST_F(PageScriptBehaviour, MatchFamily) {
  Show(
      "<input id=\"btn1\" value=\"one\"><input id=\"btnX\" value=\"x\"><input id=\"btn2\" value=\"two\">"
      "<textarea id=\"ta\">old</textarea>"
      "<a href=\"#1\" id=\"l1\" onclick=\"window.clicked=this.id;return false\">Next</a>"
      "<a href=\"#2\" id=\"l2\" onclick=\"window.clicked=this.id;return false\">Next page</a>"
      "<div id=\"m\" style=\"width:120px\">m</div>");
  // A pattern is a regular expression and the last match in the document wins.
  EXPECT_EQ(RunPage(scripts::GetValueByMatch({"", "input", "btn[0-9]"})), "two");
  EXPECT_EQ(RunPage(scripts::GetWidthByMatch({"", "div", "id=\"m\""})), "120");

  // SetValueByMatch answers the outer HTML from before, then sets the value
  // exactly (a text area keeps line feeds; it turns CR LF into LF).
  const std::string value = "it's \"q\" \\ back\nline2 淺乗";
  const std::string answer = RunPage(scripts::SetValueByMatch({"", "textarea", "ta"}, value, false));
  EXPECT_EQ(answer, "<textarea id=\"ta\">old</textarea>");
  EXPECT_TRUE(IsFoundAnswer(answer));
  EXPECT_EQ(RunPage(scripts::GetValueByMatch({"", "textarea", "ta"})), value);
  EXPECT_EQ(RunPage(scripts::SetValueByMatch({"", "input", "absent"}, "v", false)), "undefined");
  EXPECT_EQ(RunPage(scripts::GetValueByMatch({"", "input", "btnX"})), "x");

  // The expression of SetPropertyByMatch is script.
  EXPECT_TRUE(IsSuccessAnswer(RunPage(scripts::SetPropertyByMatch({"", "input", "btnX"}, "value", "5+5", false))));
  EXPECT_EQ(RunPage(scripts::GetPropertyByMatch({"", "input", "btnX"}, "value")), "10");
  // A script that throws gives no success and no found flag.
  EXPECT_FALSE(
      IsSuccessAnswer(RunPage(scripts::SetPropertyByMatch({"", "input", "btnX"}, "value", "nosuchname", false))));
  EXPECT_FALSE(IsFoundAnswer(RunPage(scripts::GetPropertyByMatch({"", "input", "btnX"}, "no.such.path"))));

  // Two links contain Next: the later one is clicked.
  EXPECT_TRUE(IsFoundAnswer(RunPage(scripts::ClickByMatch({"", "a", "Next"}))));
  EXPECT_EQ(page_->Evaluate("window.clicked"), "l2");

  EXPECT_EQ(
      page_->Evaluate("document.getElementById('m').addEventListener('mousedown', function(e){"
                      "window.seen = [e.screenX, e.screenY, e.clientX, e.clientY, e.bubbles, e.cancelable].join();"
                      "}); 'ok'"),
      "ok");
  EXPECT_TRUE(
      IsSuccessAnswer(RunPage(scripts::FireMouseEventAtByMatch({"", "div", "id=\"m\""}, "mousedown", 0, 0, 0, 0))));
  EXPECT_EQ(page_->Evaluate("window.seen"), "0,0,0,0,true,true");
  EXPECT_FALSE(
      IsSuccessAnswer(RunPage(scripts::FireMouseEventAtByMatch({"", "div", "absent"}, "mousedown", 1, 1, 5, 5))));
}

TEST_F(PageScriptBehaviour, LocatorFamilyValuesAndOptions) {
  Show(
      "<textarea id=\"t\">start</textarea><input type=\"checkbox\" id=\"c\">"
      "<select id=\"s\" onchange=\"window.changes=(window.changes||0)+1\">"
      "<option value=\"1\">A</option><option value=\"2\">B</option></select>"
      "<select id=\"xy\"><option value=\"v0\">z</option><option value=\"v1\" selected>x|y</option></select>"
      "<select id=\"e\"></select>");
  const std::string value = "a'b\"c\\d\ne 淺";
  EXPECT_EQ(RunLibrary(scripts::SetElementValue(Key("textarea", "t"), value)), "success");
  EXPECT_EQ(RunLibrary(scripts::GetElementValue(Key("textarea", "t"))), value);
  // The answer stays in the page's global text until the next script sets it.
  EXPECT_EQ(RunPage(scripts::ReadAnswer()), value);

  EXPECT_EQ(RunLibrary(scripts::SelectOptionByText(Key("select", "s"), "C")), "undefined");
  EXPECT_EQ(page_->Evaluate("String(window.changes)"), "undefined");
  EXPECT_EQ(RunLibrary(scripts::SelectOptionByText(Key("select", "s"), "B")), "success");
  EXPECT_EQ(page_->Evaluate("window.changes + ',' + document.getElementById('s').value"), "1,2");

  std::vector<std::string> texts;
  std::vector<std::string> values;
  const std::string list = RunLibrary(scripts::GetOptionList(Key("select", "s")));
  ReadOptionListAnswer(list, texts, values);
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(values, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(RunLibrary(scripts::GetOptionList(Key("select", "e"))), "");

  const auto selected = ReadSelectedOptionAnswer(RunLibrary(scripts::GetSelectedOption(Key("select", "xy"))));
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->index, 1);
  EXPECT_EQ(selected->value, "v1");
  EXPECT_EQ(selected->text, "x");

  EXPECT_EQ(page_->Evaluate("document.getElementById('c').addEventListener('change', function(){"
                            "window.checkedAtChange = this.checked;}); 'ok'"),
            "ok");
  EXPECT_EQ(RunLibrary(scripts::SetElementChecked(Key("input", "c"), true)), "success");
  EXPECT_EQ(page_->Evaluate("String(window.checkedAtChange)"), "true");
  EXPECT_EQ(RunLibrary(scripts::GetElementChecked(Key("input", "c"))), "true");

  EXPECT_EQ(RunLibrary(scripts::WaitForElement(Key("select", "s"))), "true");
  EXPECT_EQ(RunLibrary(scripts::WaitForElement(Key("select", "absent"))), "false");
  // An attribute keeps CR and LF as given.
  const std::string attribute = "q\"\\\r\n'x\r";
  EXPECT_EQ(RunLibrary(scripts::SetElementAttribute(Key("textarea", "t"), "data-k", attribute)), "success");
  EXPECT_EQ(RunLibrary(scripts::GetElementAttribute(Key("textarea", "t"), "data-k")), attribute);
}

TEST_F(PageScriptBehaviour, PositionsAndScrollingOnAStandardsPage) {
  Show(
      "<div style=\"width:4000px;height:4000px\"></div>"
      "<div id=\"far\" style=\"position:absolute;left:600px;top:1000px;width:10px;height:10px\">far</div>");
  ASSERT_EQ(page_->Evaluate("document.compatMode"), "CSS1Compat");
  ASSERT_EQ(page_->Evaluate("window.scrollTo(100, 500); window.pageXOffset + ',' + window.pageYOffset"), "100,500");
  EXPECT_EQ(RunPage(scripts::GetPositionByMatch({"", "div", "id=\"far\""})), "600,1000");
  EXPECT_EQ(RunLibrary(scripts::GetElementPosition(Key("div", "far"))), "600,1000");
  EXPECT_EQ(RunPage(scripts::GetScrollPosition()), "100,500");

  // Only y given: the horizontal offset stays.
  EXPECT_TRUE(IsSuccessAnswer(RunPage(scripts::ScrollPage(std::nullopt, 300))));
  EXPECT_EQ(RunLibrary(scripts::ReadScrollPosition()), "100,300");
  EXPECT_EQ(RunLibrary(scripts::ScrollPageTo(0, std::nullopt)), "success");
  EXPECT_EQ(RunPage(scripts::GetScrollPosition()), "0,300");
}

TEST_F(PageScriptBehaviour, PageOperations) {
  Show(
      "<div id=\"pt\" style=\"position:absolute;left:0;top:0;width:50px;height:50px\">p</div>"
      "<input value=\"a\"><input value=\"b\"><input value=\"a\">");
  EXPECT_EQ(RunPage(scripts::GetFrameCount()), "0");
  EXPECT_EQ(RunPage(scripts::GetPropertyAtPoint("id", 10, 10, 5, 5)), "pt");
  EXPECT_EQ(RunPage(scripts::GetPropertyAtPoint("", 1, 1, 0, 0)).rfind("<div id=\"pt\"", 0), 0u);

  const std::string before = page_->Evaluate("document.body.innerHTML");
  EXPECT_EQ(RunLibrary(scripts::CountElements("input", "", 0)), "3");
  EXPECT_EQ(page_->Evaluate("document.body.innerHTML"), before);
  EXPECT_EQ(RunLibrary(scripts::CountElements("input", "a", 0)), "2");
  EXPECT_EQ(RunLibrary(scripts::CountElements("div", "p", 1)), "1");
  EXPECT_EQ(page_->Evaluate("document.getElementById('pt').innerText"), "[0]p");

  page_->TakeConsole();
  EXPECT_EQ(RunPage(scripts::InterceptAlerts()), "success");
  page_->Evaluate("alert('hi')");
  EXPECT_EQ(page_->TakeConsole(), (std::vector<std::string>{"拦截信息框:   hi"}));
  EXPECT_EQ(RunLibrary(scripts::InterceptAlertBoxes()), "success");
  page_->Evaluate("alert('yo')");
  EXPECT_EQ(page_->TakeConsole(), (std::vector<std::string>{"拦截信息框:yo"}));

  RunPage(scripts::UnlockPageHandlers());
  RunPage(scripts::UnlockPageInput());
  EXPECT_EQ(page_->Evaluate("[document.ondragstart, document.onselectstart, document.oncontextmenu, "
                            "document.onmousedown, document.onkeydown].map(function(f){return f();}).join()"),
            "true,true,true,true,true");
  EXPECT_EQ(RunPage(scripts::ClickAtPoint(5, 5)).rfind("<div id=\"pt\"", 0), 0u);
}

}  // namespace
}  // namespace automation
