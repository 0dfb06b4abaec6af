// PageAutomation on the real engine: pages served on 127.0.0.1, shown in a
// WebViewHost, driven through WebViewScriptHost.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "automation/match_scripts.h"
#include "automation/page_automation.h"
#include "automation/webview_script_host.h"
#include "tests/support/http_server.h"
#include "webview/engine_library.h"
#include "webview/tests/engine_fixture.h"

namespace automation {
namespace {

using webview::testing::PumpUntil;

// Counts the scripts run, so tests can tell how often an operation ran one.
class CountingHost : public WebViewScriptHost {
 public:
  using WebViewScriptHost::WebViewScriptHost;
  // Counts before forwarding, so a script that fails in the page is counted too.
  ScriptValue RunScript(const std::string& script) override {
    ++runs;
    return WebViewScriptHost::RunScript(script);
  }
  int runs = 0;
};

// Stacks the objects under test on the view of the base fixture: the counting script host wraps
// host_, and PageAutomation runs its scripts through that script host. Tests act through
// automation_ and check the page through Evaluate, which takes a separate way to the view.
class WebViewAutomationTest : public webview::testing::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // A fatal failure here keeps the test body from running, so tests can rely on the server and
    // on both pointers being set.
    ASSERT_TRUE(server_.Running());
    scriptHost_ = std::make_unique<CountingHost>(host_);
    automation_ = std::make_unique<PageAutomation>(*scriptHost_);
  }
  // Releases in reverse order of creation: automation_ refers to the script host, which refers to
  // host_, so both must be gone before the base fixture tears down.
  void TearDown() override {
    automation_.reset();
    scriptHost_.reset();
    ViewTest::TearDown();
  }

  // Serves the body as a standards-mode page and shows it.
  void Show(const std::string& body) {
    // Each call gets a fresh path, /page1, then /page2, so the wait below can tell the new page
    // from the one shown before.
    const std::string path = "/page" + std::to_string(++pages_);
    server_.Serve(path, testing_support::Page("text/html; charset=utf-8",
                                              "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" +
                                                  body + "</body></html>"));
    host_.LoadUrl(server_.Url(path));
    // The ready flags alone could still describe the previous document; the path check ties them
    // to this one. ASSERT_TRUE also requires this function to return void.
    ASSERT_TRUE(PumpUntil([&] {
      return host_.IsDocumentReady() && host_.IsLoadingCompleted() &&
             webview::testing::Evaluate(host_, "return location.pathname") == path;
    }));
    // Clears the count so that tests measure just the runs made after the page is up.
    scriptHost_->runs = 0;
  }
  // Goes straight to host_ and past scriptHost_, so checks made with it do not change runs.
  std::string Evaluate(const std::string& script) { return webview::testing::Evaluate(host_, script); }

  testing_support::HttpServer server_;
  std::unique_ptr<CountingHost> scriptHost_;
  std::unique_ptr<PageAutomation> automation_;
  int pages_ = 0;
};

// The page holds eight p elements, counted from 0: p0, p1, both, later, tx, seven, seven2, p7. Key
// 3 therefore gives "later", and key 7 gives "p7" unless an attribute to match is named.
TEST_F(WebViewAutomationTest, LocatorKeysPickTheDocumentedElement) {
  Show(
      "<p>p0</p><p>p1</p><p id=\"a\" class=\"a\">both</p><p class=\"a\">later</p><p id=\"3x\">tx</p>"
      "<p data-id=\"7\">seven</p><p data-id=\"7\">seven2</p><p>p7</p>"
      "<iframe name=\"f1\" srcdoc=\"<p>inner</p>\"></iframe>");
  // The frame loads its srcdoc as a document of its own, so the test waits for that one as well.
  // While there is no frame the script answers its length, 0, which does not equal "complete".
  ASSERT_TRUE(
      PumpUntil([&] { return Evaluate("return frames.length && frames[0].document.readyState") == "complete"; }));
  struct Case {
    const char* key;
    int index;
    const char* matchAttr;
    const char* framePath;
    const char* answer;
  };
  const Case cases[] = {
      {"3", 0, "", "", "later"},  // a number picks that position: the fourth p
      {"3", 5, "", "", "later"},  // ... whatever the index
      {"3x", 0, "", "", "tx"},    // not a number: matched as text
      {"a", 0, "", "", "both"},   // id a
      {"a", 1, "", "", "both"},   // its className a counts as a second match
      {"a", 2, "", "", "later"},
      {"7", 0, "data-id", "", "seven"},
      {"7", 1, "data-id", "", "seven2"},
      {"7", 0, "", "", "p7"},  // without the attribute: the eighth p
      {"nothing", 0, "", "", "undefined"},
      {"0", 0, "", "f1", "inner"},
      {"tx", 0, "", "nosuchframe", "undefined"},
  };
  // The call takes the frame path before the attribute, the reverse of their order in the table.
  for (const Case& c : cases)
    EXPECT_EQ(automation_->GetElementInnerHtml("p", c.key, c.index, c.framePath, c.matchAttr), c.answer)
        << c.key << " " << c.index << " " << c.matchAttr << " " << c.framePath;
}

TEST_F(WebViewAutomationTest, MatchFamilyOnARealPage) {
  Show(
      "<input id=\"btn1\" value=\"one\"><input id=\"btnX\" value=\"x\"><input id=\"btn2\" value=\"two\">"
      "<textarea id=\"ta\">old</textarea>"
      "<a href=\"#1\" id=\"l1\" onclick=\"window.clicked=this.id;return false\">Next</a>"
      "<a href=\"#2\" id=\"l2\" onclick=\"window.clicked=this.id;return false\">Next page</a>");
  // A pattern is a regular expression, and the later of two matches wins.
  EXPECT_EQ(automation_->GetValueByMatch("", "input", "btn[0-9]"), "two");
  // Both links match "Next". The onclick handlers record which one was clicked, and their return
  // false stops the link from changing the address.
  EXPECT_TRUE(automation_->ClickLinkByMatch("", "Next"));
  EXPECT_EQ(Evaluate("return window.clicked"), "l2");

  // SetValueByMatch answers the outer HTML from before and sets the value exactly.
  const std::string value = "it's \"q\" \\ back";
  EXPECT_EQ(automation_->RunPageScript(scripts::SetValueByMatch({"", "textarea", "ta"}, value, false)),
            "<textarea id=\"ta\">old</textarea>");
  EXPECT_EQ(automation_->GetValueByMatch("", "textarea", "ta"), value);
  // Reads the value without the automation's own getter, so a setter and a getter that erred in
  // the same way would not pass.
  EXPECT_EQ(Evaluate("return document.getElementById('ta').value"), value);
  EXPECT_TRUE(automation_->SetValueByMatch("", "textarea", "ta", "again"));
  EXPECT_EQ(Evaluate("return document.getElementById('ta').value"), "again");
  EXPECT_FALSE(automation_->SetValueByMatch("", "input", "absent", "v"));

  // The value is inserted as a script expression, not as quoted text: 5+5 is evaluated and stored
  // as 10.
  EXPECT_TRUE(automation_->SetPropertyByMatch("", "input", "btnX", "value", "5+5"));
  EXPECT_EQ(Evaluate("return document.getElementById('btnX').value"), "10");

  // A frame match naming no frame throws: neither flag takes that for found.
  EXPECT_EQ(automation_->GetValueByMatch("no-frame", "input", "btn1"), "undefined");
  EXPECT_FALSE(automation_->ExistsByMatch("no-frame", "input", "btn1"));
  // The same pattern is found in the main page, which shows that the two answers above come from
  // the frame name and not from a missing element.
  EXPECT_TRUE(automation_->ExistsByMatch("", "input", "btn1"));
}

TEST_F(WebViewAutomationTest, AThrowingScriptIsNeitherSuccessNorFound) {
  Show("<input id=\"q\" value=\"1\">");
  EXPECT_EQ(automation_->RunPageScript("throw new Error('x')"), "undefined");
  // Since the value is evaluated as an expression, the undeclared name throws before anything is
  // assigned.
  EXPECT_FALSE(automation_->SetPropertyByMatch("", "input", "q", "value", "no_such_name"));  // success flag
  // The pattern is q followed by a single backslash, which has nothing to escape and is no valid
  // regular expression.
  EXPECT_FALSE(automation_->ExistsByMatch("", "input", "q\\"));                              // bad pattern throws
  EXPECT_FALSE(automation_->FocusByMatch("", "input", "q\\"));
  // The failed assignment above must leave the input as it was.
  EXPECT_EQ(Evaluate("return document.getElementById('q').value"), "1");
}

TEST_F(WebViewAutomationTest, ValuesWithQuotesAndBackslashesArriveUnchanged) {
  Show("<input id=\"t\" value=\"kept\"><textarea id=\"ta\"></textarea>");
  // The text ends in a backslash and the letter n, not in a line break. If one level of escaping
  // were lost on the way, the page would turn the pair into a line break and the comparisons would
  // fail.
  const std::string value = "a'b\"c\\d \\n";
  EXPECT_EQ(automation_->GetElementValue("input", "t"), "kept");
  // ReadAnswer has an empty script of its own and returns what the preceding call left in text, so
  // it has to follow GetElementValue directly.
  EXPECT_EQ(automation_->ReadAnswer(), "kept");
  EXPECT_EQ(automation_->SetElementValue("input", "t", value), "success");
  EXPECT_EQ(Evaluate("return document.getElementById('t').value"), value);
  EXPECT_EQ(automation_->GetElementValue("input", "t"), value);
  EXPECT_EQ(automation_->ReadAnswer(), value);
  // The pattern spans the attribute name and its quotes, so matching covers the element's markup
  // and not just the id value. The added 2 tells this write from the one before.
  EXPECT_TRUE(automation_->SetInputValueByMatch("", "id=\"t\"", value + "2"));
  EXPECT_EQ(automation_->GetValueByMatch("", "input", "id=\"t\""), value + "2");
  EXPECT_EQ(automation_->SetElementAttribute("textarea", "ta", "data-k", value), "success");
  EXPECT_EQ(Evaluate("return document.getElementById('ta').getAttribute('data-k')"), value);
}

// The second option has "|" in its text because the answers are split at that character. The
// listener counts change events, which shows whether a selection was really made.
TEST_F(WebViewAutomationTest, Options) {
  Show(
      "<select id=\"s\"><option value=\"1\">A</option><option value=\"2\" selected>x|y</option></select>"
      "<select id=\"e\"></select>"
      "<script>window.changes = 0; document.getElementById('s').addEventListener('change',"
      " function(){ window.changes++; });</script>");
  // Without a matching option the selection stays at value 2 and no change event fires, hence
  // "0,2".
  EXPECT_EQ(automation_->SelectOptionByText("select", "s", "no such option"), "undefined");
  EXPECT_EQ(Evaluate("return window.changes + ',' + document.getElementById('s').value"), "0,2");

  // Start values that no option has, so the checks below prove that all three outputs were
  // written.
  int index = -7;
  std::string value = "old";
  std::string text = "old";
  EXPECT_EQ(automation_->GetSelectedOption("select", "s", &index, &value, &text), "success");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(value, "2");
  EXPECT_EQ(text, "x");  // the answer separates by "|": x|y gives x
  std::vector<std::string> texts;
  std::vector<std::string> values;
  EXPECT_EQ(automation_->GetOptionList("select", "s", texts, values), "success");
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "x"}));
  // The text comes before the value in each list entry, so the second option splits into x, y and
  // 2, and the first two parts are taken. GetSelectedOption puts the value first, which is why it
  // gave 2 above.
  EXPECT_EQ(values, (std::vector<std::string>{"1", "y"}));
  // An empty select answers an empty string and leaves the vectors alone, so they still hold the
  // two entries of the previous call.
  EXPECT_EQ(automation_->GetOptionList("select", "e", texts, values), "");
  EXPECT_EQ(texts.size(), 2u);

  EXPECT_EQ(automation_->SelectOptionByText("select", "s", "A"), "success");
  EXPECT_EQ(Evaluate("return window.changes + ',' + document.getElementById('s').value"), "1,1");
}

// Each try runs one script. An absent element uses up all three, while one that is present ends
// the wait after the first.
TEST_F(WebViewAutomationTest, WaitForElementRunsItsTries) {
  Show("<span id=\"here\">h</span>");
  EXPECT_FALSE(automation_->WaitForElement("span", "absent", 3));
  EXPECT_EQ(scriptHost_->runs, 3);
  scriptHost_->runs = 0;
  EXPECT_TRUE(automation_->WaitForElement("span", "here", 3));
  EXPECT_EQ(scriptHost_->runs, 1);
}

// The page logs each mouse event with its coordinates, so the test sees which events arrived, in
// what order and where.
TEST_F(WebViewAutomationTest, DragByMatchStopsAfterAFailedMousedown) {
  Show(
      "<div id=\"d\" style=\"position:absolute;left:0;top:0;width:60px;height:60px\">drag</div>"
      "<script>window.seen = [];['mousedown','mousemove','mouseup'].forEach(function(n){"
      "document.getElementById('d').addEventListener(n, function(e){"
      "window.seen.push(n + ' ' + e.clientX + ',' + e.clientY);});});</script>");
  EXPECT_FALSE(automation_->DragByMatch("", "div", "absent", 1, 2, 3, 4));
  EXPECT_EQ(scriptHost_->runs, 1);
  EXPECT_EQ(Evaluate("return window.seen.length"), "0");
  EXPECT_TRUE(automation_->DragByMatch("", "div", "id=\"d\"", 5, 6, 40, 50));
  // The count was not reset: one run for the failed mousedown plus three for mousedown, mousemove
  // and mouseup.
  EXPECT_EQ(scriptHost_->runs, 4);
  EXPECT_EQ(Evaluate("return window.seen.join('|')"), "mousedown 5,6|mousemove 40,50|mouseup 40,50");
}

TEST_F(WebViewAutomationTest, ScrollingAndCounting) {
  // The oversized div gives the page room to scroll; without it the offsets could not reach 120
  // and 300.
  Show("<div style=\"width:3000px;height:3000px\"></div><input value=\"a\"><input value=\"b\"><input value=\"a\">");
  EXPECT_TRUE(automation_->ScrollPage(120, 200));
  EXPECT_TRUE(automation_->ScrollPage(std::nullopt, 300));  // only y: x stays
  int x = -5;
  int y = -5;
  EXPECT_TRUE(automation_->GetScrollPosition(x, y));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 300);

  const std::string before = Evaluate("return document.body.innerHTML");
  // With no text given all three inputs count; with "a" just the two whose value is a.
  EXPECT_EQ(automation_->CountElements("input"), 3);
  EXPECT_EQ(automation_->CountElements("input", "a", 0), 2);
  EXPECT_EQ(Evaluate("return document.body.innerHTML"), before);  // mark 0 changes nothing
}

TEST_F(WebViewAutomationTest, PropertyAtPointWithoutXUsesTheCursor) {
  Show(
      "<div id=\"pt\" style=\"position:absolute;left:0;top:0;width:50px;height:50px\">p</div>"
      "<div id=\"far\" style=\"position:absolute;left:300px;top:300px;width:50px;height:50px\">f</div>");
  // SetCursorPos takes screen coordinates, so kLeft and kTop shift the point into the view, where
  // it lands inside the 50 by 50 box pt. This moves the real mouse pointer.
  ASSERT_TRUE(SetCursorPos(kLeft + 20, kTop + 20));
  // Offsets and y are ignored when x is omitted.
  EXPECT_EQ(automation_->GetPropertyAtPoint("id", std::nullopt, 310, 5, 5), "pt");
  // With x given, the offsets apply: 300 + 10 and 310 + 0 give the point 310,310 inside the box
  // far.
  EXPECT_EQ(automation_->GetPropertyAtPoint("id", 300, 310, 10, 0), "far");
}

TEST_F(WebViewAutomationTest, NavigatePageAddsTheSchemeAndGoToUrlDoesNot) {
  server_.Serve("/dir/abc", testing_support::Page("text/html", "<p>abc</p>"));
  Show("<p>start</p>");
  const std::string before = server_.Url("/dir/start");
  server_.Serve("/dir/start", testing_support::Page("text/html", "<p>start</p>"));
  // Loads directly because Show picks its own paths, and this test needs a page under /dir/: from
  // there the relative address abc resolves to /dir/abc.
  host_.LoadUrl(before);
  ASSERT_TRUE(PumpUntil([&] { return Evaluate("return location.pathname") == "/dir/start"; }));

  // GoToUrl takes the text as it stands: relative to the page.
  EXPECT_EQ(automation_->GoToUrl("abc"), "success");
  EXPECT_TRUE(PumpUntil([&] { return Evaluate("return location.pathname") == "/dir/abc"; }));
  EXPECT_EQ(server_.Count("/dir/abc"), 1);

  // NavigatePage puts http:// before an address without a scheme: the view
  // goes to the host "abc" (which does not resolve; the address is what counts).
  automation_->NavigatePage("abc");
  EXPECT_TRUE(PumpUntil([&] { return host_.GetUrl().rfind("http://abc", 0) == 0; })) << host_.GetUrl();
}

// What the network routines below act on: the automation and where to
// send a moved request.
struct NetworkPlan {
  // Not owned. The plan is handed to the view as a raw pointer, so it must outlive the routines
  // registered with it.
  PageAutomation* automation;
  std::string target;
};

// Runs as a request begins and picks the action by a part of the address. Other addresses pass
// untouched, among them /target, where the moved request ends up.
int WKE_CALL AnswerOrMove(wkeWebView, void* userValue, const char* url, wkeNetJob job) {
  auto* plan = static_cast<NetworkPlan*>(userValue);
  const std::string address = url;
  if (address.find("/answered") != std::string::npos) {
    plan->automation->SetResponseData(job, "<html><head><title>answered</title></head></html>");
    plan->automation->SetResponseMimeType(job, "text/html");
  } else if (address.find("/moved") != std::string::npos) {
    plan->automation->RedirectResponse(job, plan->target);
  } else if (address.find("/hooked") != std::string::npos) {
    plan->automation->HookRequest(job);
  }
  return 0;
}

// Runs once a request has loaded and replaces the body of /hooked alone, so the other pages keep
// theirs.
void WKE_CALL Rewrite(wkeWebView, void* userValue, const char* url, wkeNetJob job, void*, int) {
  if (std::string(url).find("/hooked") == std::string::npos) return;
  static_cast<NetworkPlan*>(userValue)->automation->SetResponseData(
      job, "<html><head><title>rewritten</title></head></html>");
}

// The served and the substituted pages have different titles, so the title shows which body the
// view received, and the server's count shows whether the request reached it.
TEST_F(WebViewAutomationTest, NetworkForwardsAnswerMoveAndRewriteRequests) {
  server_.Serve("/answered", testing_support::Page("text/html", "<title>from the server</title>"));
  server_.Serve("/moved", testing_support::Page("text/html", "<title>from the server</title>"));
  server_.Serve("/target", testing_support::Page("text/html", "<title>target</title>"));
  server_.Serve("/hooked", testing_support::Page("text/html", "<title>original</title>"));
  NetworkPlan plan{automation_.get(), server_.Url("/target")};
  host_.OnLoadUrlBegin(&AnswerOrMove, &plan);
  host_.OnLoadUrlEnd(&Rewrite, &plan);

  host_.LoadUrl(server_.Url("/answered"));
  EXPECT_TRUE(PumpUntil([&] { return host_.GetTitle() == "answered"; })) << host_.GetTitle();
  EXPECT_EQ(server_.Count("/answered"), 0);

  host_.LoadUrl(server_.Url("/moved"));
  EXPECT_TRUE(PumpUntil([&] { return host_.GetTitle() == "target"; })) << host_.GetTitle();
  EXPECT_EQ(server_.Count("/moved"), 0);

  host_.LoadUrl(server_.Url("/hooked"));
  EXPECT_TRUE(PumpUntil([&] { return host_.GetTitle() == "rewritten"; })) << host_.GetTitle();
  EXPECT_EQ(server_.Count("/hooked"), 1);  // the server answered; its body was replaced
  // The plan is a local variable while the view lives on until TearDown, so the routines are
  // removed before it goes. The checks above are EXPECTs, which let a failing test still get here.
  host_.OnLoadUrlBegin(nullptr, nullptr);
  host_.OnLoadUrlEnd(nullptr, nullptr);
}

// Kept at namespace scope because the routines below are registered without user data. The test
// clears both before use.
std::vector<std::wstring> consoleLines;
int alertBoxes = 0;

void WKE_CALL KeepConsoleLine(wkeWebView, void*, int, wkeString message, wkeString, unsigned, wkeString) {
  const wchar_t* text = webview::node::wkeGetStringW(message);
  // A null text is kept as an empty line, since a wstring cannot be built from a null pointer.
  consoleLines.push_back(text ? text : L"");
}

void WKE_CALL CountAlertBox(wkeWebView, void*, wkeString) { ++alertBoxes; }

// Looks through all lines kept so far for an exact match, so other console output does not disturb
// the check.
bool ConsoleHas(const std::wstring& line) {
  for (const std::wstring& seen : consoleLines)
    if (seen == line) return true;
  return false;
}

TEST_F(WebViewAutomationTest, UnlockPageAndAlertInterception) {
  Show(
      "<p>locked</p><script>document.oncontextmenu = document.onselectstart = document.ondragstart ="
      " document.onmousedown = document.onkeydown = function(){return false;};</script>");
  // Calls the five handlers directly and joins their results, so no real mouse or key input is
  // needed.
  const std::string handlers =
      "return [document.oncontextmenu(), document.onselectstart(), document.ondragstart(),"
      " document.onmousedown(), document.onkeydown()].join()";
  // Makes sure the page is locked to begin with; otherwise the check after UnlockPage would prove
  // nothing.
  ASSERT_EQ(Evaluate(handlers), "false,false,false,false,false");
  automation_->UnlockPage();
  // UnlockPageHandlers covers three of these handlers and UnlockPageInput four. Neither covers all
  // five alone, so UnlockPage has to achieve what both do together.
  EXPECT_EQ(Evaluate(handlers), "true,true,true,true,true");

  // An alert the page raises after interception goes to the console, and
  // no box is shown (the box routine would count it).
  consoleLines.clear();
  alertBoxes = 0;
  host_.OnConsole(&KeepConsoleLine, nullptr);
  host_.OnAlertBox(&CountAlertBox, nullptr);
  EXPECT_EQ(automation_->InterceptAlerts(), "success");
  // The answer "after" shows that the script ran on past the alert.
  EXPECT_EQ(Evaluate("alert('hi'); return 'after'"), "after");
  EXPECT_TRUE(PumpUntil([&] { return ConsoleHas(L"拦截信息框:   hi"); }));
  EXPECT_EQ(automation_->InterceptAlertBoxes(), "success");
  EXPECT_EQ(Evaluate("alert('yo'); return 'after'"), "after");
  // This prefix has no spaces after the colon, unlike the first one, so the line proves that the
  // second replacement took over from the first.
  EXPECT_TRUE(PumpUntil([&] { return ConsoleHas(L"拦截信息框:yo"); }));
  EXPECT_EQ(alertBoxes, 0);
  host_.OnConsole(nullptr, nullptr);
  host_.OnAlertBox(nullptr, nullptr);
}

TEST_F(WebViewAutomationTest, CapturePageGivesABitmapFileOfTheWholePage) {
  Show("<div style='width:300px;height:2000px;background:#123456'></div>");
  const std::vector<std::uint8_t> file = automation_->CapturePage();
  // Fatal because the checks below index into the file. 54 bytes are the two bitmap headers, 14
  // and 40, so a larger file also holds pixels.
  ASSERT_GT(file.size(), 54u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // Joins four bytes, lowest first, into a signed number, as bitmap headers store them.
  const auto le32 = [&](size_t at) {
    return static_cast<std::int32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
  };
  EXPECT_EQ(static_cast<size_t>(le32(2)), file.size());
  // Offset 22 holds the height, which is negative when the rows are stored from the top down,
  // hence std::abs.
  EXPECT_GE(std::abs(le32(22)), 2000);  // the page's whole height, not the view's
}

}  // namespace
}  // namespace automation
