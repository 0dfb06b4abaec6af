// PageAutomation over a real page: compose, run, read the answer.
#include "automation/page_automation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation/tests/headless_page.h"

namespace automation {
namespace {

using testing::HeadlessPage;

// Runs main-frame scripts in the headless page and records everything else.
class RecordingHost : public PageScriptHost {
 public:
  // Only a reference is kept, so the page must outlive the host. The fixture shares one page
  // across the suite and makes a new host for each test.
  explicit RecordingHost(HeadlessPage& page) : page_(page) {}

  // The script runs at once, but the caller gets only a handle; the text is fetched later through
  // ValueToText.
  ScriptValue RunScript(const std::string& script) override {
    ++runs;
    return Keep(page_.Run(script));
  }
  // Frame scripts are not run. The call is recorded as frame number, optional "closure" and
  // script, and the fixed answer "in frame" shows the caller which route was taken.
  ScriptValue RunScriptInFrame(FrameHandle frame, const std::string& script, bool inClosure) override {
    ++runs;
    frameRuns.push_back(std::to_string(frame) + (inClosure ? " closure " : " ") + script);
    return Keep("in frame");
  }
  ExecState GetGlobalExec() override { return 1; }
  // A wrong exec state or an unknown handle gives an empty text, which differs from the
  // "undefined" of a script that threw.
  std::string ValueToText(ExecState exec, ScriptValue value) override {
    return exec == 1 && answers_.count(value) ? answers_[value] : std::string();
  }
  // This and the other forwards write to one shared list, so a test can check their order as well
  // as their arguments.
  void NetHookRequest(NetJob job) override { forwards.push_back("hook " + std::to_string(job)); }
  void NetSetData(NetJob job, const std::string& data) override {
    forwards.push_back("data " + std::to_string(job) + " " + data);
  }
  void NetRedirect(NetJob job, const std::string& url) override {
    forwards.push_back("redirect " + std::to_string(job) + " " + url);
  }
  void NetSetMimeType(NetJob job, const std::string& mimeType) override {
    forwards.push_back("mime " + std::to_string(job) + " " + mimeType);
  }
  std::vector<std::uint8_t> CapturePageBitmap() override { return {'B', 'M'}; }
  void SetTouchEnabled2(bool enabled) override { forwards.push_back(enabled ? "touch on" : "touch off"); }
  PagePoint CursorPointInWindowUnderIt() override { return cursor; }
  void ProcessPendingMessages() override { ++pumps; }
  // Returns at once without sleeping and keeps the longest wait asked for, so a test can check it
  // against the timeout.
  void WaitForMessages(unsigned milliseconds) override {
    ++waits;
    longestWait = std::max(longestWait, milliseconds);
  }

  int runs = 0;
  int pumps = 0;
  int waits = 0;
  unsigned longestWait = 0;
  PagePoint cursor{15, 15};
  std::vector<std::string> frameRuns;
  std::vector<std::string> forwards;

 private:
  // Handles count up from 101 and are not reused within a host, so earlier answers stay readable
  // after later runs.
  ScriptValue Keep(const std::string& answer) {
    answers_[++lastValue_] = answer;
    return lastValue_;
  }
  HeadlessPage& page_;
  std::map<ScriptValue, std::string> answers_;
  ScriptValue lastValue_ = 100;
};

// Starting the browser is done once per suite, while the host and the automation are new for each
// test, so counters and records start empty. Page content does carry over until the next Show.
class PageAutomationTest : public ::testing::Test {
 protected:
  // The static pointer takes over ownership from the unique_ptr and stays null when Chromium
  // cannot be started; TearDownTestSuite deletes it.
  static void SetUpTestSuite() { page_ = HeadlessPage::Start().release(); }
  static void TearDownTestSuite() {
    delete page_;
    page_ = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies may use page_ and host_
    // without a null check.
    if (!page_) GTEST_SKIP() << "headless Chromium is not available";
    host_ = std::make_unique<RecordingHost>(*page_);
    automation_ = std::make_unique<PageAutomation>(*host_);
  }
  // The doctype puts the page in standards mode, which the compatMode check in PageOperations
  // relies on. A failed assertion leaves only this helper, not the calling test.
  static void Show(const std::string& body) {
    ASSERT_TRUE(page_->Show("<!doctype html><html><body>" + body + "</body></html>"));
  }

  static HeadlessPage* page_;
  // Declared before automation_, so it is destroyed after the object that was built on it.
  std::unique_ptr<RecordingHost> host_;
  std::unique_ptr<PageAutomation> automation_;
};

HeadlessPage* PageAutomationTest::page_ = nullptr;

// Each mouse event on the box adds a line such as "mousedown 1,1 5,6" to window.seen: name, screen
// point, client point.
const char* const kDragPage =
    "<div id=\"d\" style=\"position:absolute;left:0;top:0;width:60px;height:60px\">drag</div>"
    "<script>window.seen = [];['mousedown','mousemove','mouseup'].forEach(function(n){"
    "document.getElementById('d').addEventListener(n, function(e){"
    "window.seen.push(n + ' ' + e.screenX + ',' + e.screenY + ' ' + e.clientX + ',' + e.clientY);});});</script>";

TEST_F(PageAutomationTest, RunsAndFrames) {
  Show("<p>x</p>");
  EXPECT_EQ(automation_->EvaluateScript("text = 5;"), "undefined");  // no return of its own
  EXPECT_EQ(automation_->EvaluateScript("return 1+1;"), "2");
  EXPECT_EQ(automation_->RunPageScript("  text = 'a' + 'b'  "), "ab");
  // Frame -1 means the main page here, just like leaving the frame out.
  EXPECT_EQ(automation_->RunPageScript("text = 'main'", -1), "main");
  EXPECT_EQ(automation_->RunLibraryScript("text = str_mid('[k]', '[', ']')"), "k");
  EXPECT_TRUE(host_->frameRuns.empty());

  EXPECT_EQ(automation_->RunPageScript(" text = 3 ", 1), "in frame");
  EXPECT_EQ(automation_->RunLibraryScript("text = 4", 9), "in frame");
  // The script is trimmed and gets ";;return text;" appended, so " text = 3 " becomes "text =
  // 3;;return text;". Both calls run outside a closure, and the library call sends no helper code
  // into the frame.
  EXPECT_EQ(host_->frameRuns, (std::vector<std::string>{"1 text = 3;;return text;", "9 text = 4;;return text;"}));

  EXPECT_EQ(automation_->GetFrameCount(), 0);
  EXPECT_EQ(automation_->BuildLocator("a", "b", 1, "m", "f", "s"),
            "var doc = x_f(\"f\");\r\nvar dom = find(doc,\"a==b\",1,'m').s;\r\n");
}

// The wait with a timeout looks until the element is there or the time is
// up, handling messages between looks.
TEST_F(PageAutomationTest, WaitForElementWithinATimeout) {
  Show(
      "<p id='early'>x</p><script>setTimeout(function(){var p = document.createElement('p');"
      "p.id = 'late'; document.body.appendChild(p)}, 150)</script>");
  // A timeout of 0 still allows one look, which is enough for an element that is already there.
  EXPECT_TRUE(automation_->WaitForElementWithin("p", "early", 0, 0, "", "id"));
  EXPECT_EQ(host_->waits, 0) << "there at the first look";
  EXPECT_FALSE(automation_->WaitForElementWithin("p", "never", 200, 0, "", "id"));
  EXPECT_GT(host_->waits, 0);
  // No single wait may be longer than the whole timeout.
  EXPECT_LE(host_->longestWait, 200u);
  // The limit is generous for slow machines; the call returns as soon as the element is found.
  EXPECT_TRUE(automation_->WaitForElementWithin("p", "late", 20000, 0, "", "id"));
  EXPECT_EQ(automation_->RunPageScript("text = document.querySelectorAll('#late').length"), "1");
}

TEST_F(PageAutomationTest, MatchFamilyFlagsAndNumbers) {
  Show(
      "<input id=\"q\" value=\"1\"><a href=\"#\" onclick=\"window.hit=this.id;return false\" id=\"a1\">Next</a>"
      "<a href=\"#\" onclick=\"window.hit=this.id;return false\" id=\"a2\">Next</a>"
      "<div id=\"w\" style=\"position:absolute;left:30px;top:40px;width:77px;height:5px\"></div>"
      "<div id=\"origin\" style=\"position:absolute;left:0;top:0;width:5px;height:5px\"></div>");
  EXPECT_TRUE(automation_->SetInputValueByMatch("", "id=\"q\"", "it's \\ \"new\"", true));
  EXPECT_EQ(automation_->GetValueByMatch("", "input", "q"), "it's \\ \"new\"");
  EXPECT_FALSE(automation_->SetInputValueByMatch("", "absent", "v"));
  EXPECT_TRUE(automation_->ExistsByMatch("", "input", "q"));
  EXPECT_FALSE(automation_->ExistsByMatch("", "input", "absent"));
  EXPECT_FALSE(automation_->ExistsByMatch("no-such-frame", "input", "q"));  // the script throws

  // The value is an expression that the page evaluates, so the property reads back as 10.
  EXPECT_TRUE(automation_->SetPropertyByMatch("", "input", "q", "value", "5+5"));
  EXPECT_EQ(automation_->GetPropertyByMatch("", "input", "q", "value"), "10");
  // The unknown name throws in the page, so the answer is not "success" and the result is false.
  EXPECT_FALSE(automation_->SetPropertyByMatch("", "input", "q", "value", "no_such_name"));

  EXPECT_TRUE(automation_->ClickLinkByMatch("", "Next"));
  // Both links contain Next, and the later one is clicked.
  EXPECT_EQ(page_->Evaluate("window.hit"), "a2");
  // Only links contain Next on this page, and a link does not count as a button.
  EXPECT_FALSE(automation_->ClickButtonByMatch("", "Next"));

  PagePoint point;
  EXPECT_TRUE(automation_->GetPositionByMatch("", "div", "id=\"w\"", point));
  EXPECT_EQ(point.x, 30);
  EXPECT_EQ(point.y, 40);
  EXPECT_FALSE(automation_->GetPositionByMatch("", "div", "id=\"origin\"", point));  // "0,0" reads as not found
  // A failed lookup overwrites the point, so the 30,40 of the earlier call is gone.
  EXPECT_EQ(point.x, -1);
  EXPECT_EQ(point.y, -1);
  EXPECT_FALSE(automation_->GetPositionByMatch("", "div", "absent", point));
  EXPECT_EQ(automation_->GetWidthByMatch("", "div", "id=\"w\""), 77);
  EXPECT_EQ(automation_->GetWidthByMatch("", "div", "absent"), -1);
}

TEST_F(PageAutomationTest, DragByMatchStopsAtTheFirstFailingEvent) {
  Show(kDragPage);
  // The mousedown finds no element, so the drag ends after one script and before any message is
  // handled.
  EXPECT_FALSE(automation_->DragByMatch("", "div", "absent", 1, 2, 3, 4));
  EXPECT_EQ(host_->runs, 1);
  EXPECT_EQ(host_->pumps, 0);

  EXPECT_TRUE(automation_->DragByMatch("", "div", "id=\"d\"", 5, 6, 40, 50));
  // The count goes on from the failed drag: 1 run before plus 3 events makes 4.
  EXPECT_EQ(host_->runs, 4);
  EXPECT_EQ(host_->pumps, 2);
  // The screen point is 1,1 in all three events; the press uses the start point, and the move and
  // the release use the end point.
  EXPECT_EQ(page_->Evaluate("window.seen.join('|')"), "mousedown 1,1 5,6|mousemove 1,1 40,50|mouseup 1,1 40,50");
}

TEST_F(PageAutomationTest, DragElementAnswersTheFailingMousedown) {
  Show(kDragPage);
  EXPECT_EQ(automation_->DragElement("div", "absent", 1, 2, 3, 4), "undefined");
  EXPECT_EQ(host_->runs, 1);
  EXPECT_EQ(automation_->DragElement("div", "d", 5, 6, 7, 8), "success");
  EXPECT_EQ(host_->runs, 4);
  // Unlike DragByMatch, this drag handles no messages between its events.
  EXPECT_EQ(host_->pumps, 0);
  EXPECT_EQ(page_->Evaluate("window.seen.join('|')"), "mousedown 1,1 5,6|mousemove 1,1 7,8|mouseup 1,1 7,8");
  EXPECT_EQ(automation_->FireElementMouseEventAt("div", "d", "mousedown", 1, 1), "success");
  // Entry 3 follows the three drag events. The two numbers passed to the call appear in none of
  // its coordinates, which are all 0.
  EXPECT_EQ(page_->Evaluate("window.seen[3]"), "mousedown 0,0 0,0");
}

TEST_F(PageAutomationTest, WaitForElementRunsUpToItsTries) {
  Show("<span id=\"here\">h</span>");
  struct Case {
    const char* key;
    int tries;
    bool found;
    int runs;
  };
  // A missing element uses up all its tries and a present one stops at the first. With zero or
  // negative tries no script runs, so even the present element is reported as not found.
  const Case cases[] = {{"absent", 3, false, 3}, {"here", 3, true, 1}, {"here", 0, false, 0}, {"here", -2, false, 0}};
  for (const Case& c : cases) {
    // The host is shared by all the cases, so the count must start again for each one.
    host_->runs = 0;
    EXPECT_EQ(automation_->WaitForElement("span", c.key, c.tries), c.found) << c.key << " " << c.tries;
    EXPECT_EQ(host_->runs, c.runs) << c.key << " " << c.tries;
  }
}

TEST_F(PageAutomationTest, OptionsAndValues) {
  Show(
      "<select id=\"s\"><option value=\"1\">A</option><option value=\"2\" selected>x|y</option></select>"
      "<select id=\"e\"></select><input id=\"t\" value=\"kept\">");
  // Values that no answer would give, to tell an untouched output from a written one.
  int index = -7;
  std::string value = "old";
  std::string text = "old";
  EXPECT_EQ(automation_->GetSelectedOption("select", "s", &index, &value, &text), "success");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(value, "2");
  EXPECT_EQ(text, "x");
  // Each output is optional; null pointers are accepted and the answer stays the same.
  EXPECT_EQ(automation_->GetSelectedOption("select", "s", nullptr, nullptr, nullptr), "success");
  index = -7;
  EXPECT_EQ(automation_->GetSelectedOption("select", "absent", &index, &value, &text), "undefined");
  // When the element is missing the outputs are left alone, unlike the point of
  // GetPositionByMatch.
  EXPECT_EQ(index, -7);

  // The entry put in beforehand shows that results are appended and the vectors are not cleared.
  std::vector<std::string> texts{"kept"};
  std::vector<std::string> values;
  // A select without options answers an empty text, which is neither "success" nor "undefined".
  EXPECT_EQ(automation_->GetOptionList("select", "e", texts, values), "");
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(automation_->GetOptionList("select", "s", texts, values), "success");
  // The answer separates text and value by "|", so a text holding one cuts there.
  EXPECT_EQ(texts, (std::vector<std::string>{"kept", "A", "x"}));
  // The second option arrives as x|y|2: x is taken as the text and y as the value, and the real
  // value 2 is dropped.
  EXPECT_EQ(values, (std::vector<std::string>{"1", "y"}));

  EXPECT_EQ(automation_->GetElementValue("input", "t"), "kept");
  // Reads the text left in the page by the previous script, so it has to follow GetElementValue
  // directly.
  EXPECT_EQ(automation_->ReadAnswer(), "kept");
  EXPECT_EQ(automation_->SelectOptionIndex("select", "s", 0), "success");
  EXPECT_EQ(automation_->GetElementProperty("select", "s", "value"), "1");
}

TEST_F(PageAutomationTest, PageOperations) {
  Show(
      "<div style=\"width:3000px;height:3000px\"></div>"
      "<div id=\"pt\" style=\"position:absolute;left:0;top:0;width:50px;height:50px\">p</div>"
      "<input value=\"a\"><input value=\"b\">");
  // x omitted: the cursor point is used, whatever y and the offsets say.
  host_->cursor = {20, 20};
  EXPECT_EQ(automation_->GetPropertyAtPoint("id", std::nullopt, 900, 900, 900), "pt");
  // The offsets are added to the point: 900 - 890 = 10 and 10 + 0 = 10, which lies inside the 50
  // pixel box.
  EXPECT_EQ(automation_->GetPropertyAtPoint("id", 900, 10, -890, 0), "pt");
  EXPECT_EQ(automation_->GetPropertyAtPoint("tagName", 0, 0, 0, 0), "DIV");

  int x = -5;
  int y = -5;
  EXPECT_TRUE(automation_->ScrollPage(120, 200));
  EXPECT_TRUE(automation_->ScrollPage(std::nullopt, 300));
  EXPECT_TRUE(automation_->GetScrollPosition(x, y));
  EXPECT_EQ(x, 120);
  // The second scroll left out x, so 120 stays from the first and only y moves from 200 to 300.
  EXPECT_EQ(y, 300);
  // Zero is a real target; only an omitted coordinate keeps its old value.
  EXPECT_EQ(automation_->ScrollPageTo(0, std::nullopt), "success");
  EXPECT_EQ(automation_->ReadScrollPosition(x, y), "success");
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 300);

  EXPECT_EQ(automation_->CountElements("input"), 2);
  EXPECT_EQ(automation_->CountElements("input", "b"), 1);
  EXPECT_EQ(automation_->CountElements("nosuchtag"), 0);
  // The 3000 pixel box starts after the browser's default body margin of 8 pixels, which gives
  // 3008, returned as text.
  EXPECT_EQ(automation_->GetPageScrollWidth(), "3008");
  EXPECT_EQ(automation_->ReadDocumentProperty("compatMode"), "CSS1Compat");
  automation_->UnlockPage();
  // A handler that is not set is null, whose type is "object", so "function" proves that one was
  // installed.
  EXPECT_EQ(page_->Evaluate("typeof document.onkeydown"), "function");
}

// These calls go straight to the host, so the test needs no page content, and the run count must
// stay 0.
TEST_F(PageAutomationTest, ViewForwards) {
  automation_->HookRequest(3);
  automation_->SetResponseData(4, "body");
  automation_->RedirectResponse(5, "http://127.0.0.1/x");
  automation_->SetResponseMimeType(6, "text/plain");
  automation_->EnableTouch(true);
  EXPECT_EQ(host_->forwards, (std::vector<std::string>{"hook 3", "data 4 body", "redirect 5 http://127.0.0.1/x",
                                                       "mime 6 text/plain", "touch on"}));
  EXPECT_EQ(automation_->CapturePage(), (std::vector<std::uint8_t>{'B', 'M'}));
  EXPECT_EQ(host_->runs, 0);
}

}  // namespace
}  // namespace automation
