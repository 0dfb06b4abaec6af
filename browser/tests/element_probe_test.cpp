// The probe's measurement over a page that answers by script: which scripts
// run, byte for byte and in which order, and what the panel gets from their
// answers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "browser/element_probe_measure.h"
#include "browser/element_probe_scripts.h"

namespace browser {
namespace {

using automation::ExecState;
using automation::FrameHandle;
using automation::NetJob;
using automation::PagePoint;
using automation::ScriptValue;

// Answers each main-frame script by its text (without the run's "return
// text;") and keeps the scripts in the order they ran.
class ScriptedPage : public automation::PageScriptHost {
 public:
  // Must be set before a measurement starts: calling an empty std::function throws.
  std::function<std::string(const std::string&)> answer;
  // Holds the full text as the engine gets it, with the closing "return text;" that answer does
  // not see.
  std::vector<std::string> scripts;

  // Hands out a numbered handle instead of the answer itself; ValueToText turns it back into text.
  // The last "return text;" is the one cut off, because the frame search has others inside its
  // loops.
  ScriptValue RunScript(const std::string& script) override {
    scripts.push_back(script);
    const std::string body = script.substr(0, script.rfind("return text;"));
    // Counting starts at 1, which leaves 0 as the handle that has no answer.
    values_[++last_] = answer(body);
    return last_;
  }
  ScriptValue RunScriptInFrame(FrameHandle, const std::string&, bool) override {
    ADD_FAILURE() << "the probe runs in the main frame only";
    return 0;
  }
  ExecState GetGlobalExec() override { return 1; }
  // An unknown handle, such as the 0 from RunScriptInFrame, reads as an empty text.
  std::string ValueToText(ExecState, ScriptValue value) override { return values_[value]; }
  void NetHookRequest(NetJob) override {}
  void NetSetData(NetJob, const std::string&) override {}
  void NetRedirect(NetJob, const std::string&) override {}
  void NetSetMimeType(NetJob, const std::string&) override {}
  std::vector<std::uint8_t> CapturePageBitmap() override { return {}; }
  void SetTouchEnabled2(bool) override {}
  PagePoint CursorPointInWindowUnderIt() override { return {}; }
  void ProcessPendingMessages() override {}

 private:
  std::map<ScriptValue, std::string> values_;
  ScriptValue last_ = 0;
};

// Written out here, not taken from the probe's header, so a changed byte there, even one of the
// double spaces, makes a test fail. It defines sizeObj and bodyOffset, which the next two pieces
// use, and so has to precede them.
const std::string kRect =
    "var sizeObj = dom.getBoundingClientRect();  var bodyOffset = {top: document.body.scrollTop, left: "
    "document.body.scrollLeft};";
// parseInt cuts the fraction off, so the script's result is a whole number.
const std::string kLeft = "text = parseInt(sizeObj.left + bodyOffset.left);";
const std::string kTop = "text = parseInt(sizeObj.top + bodyOffset.top);";
// Finds the first entry of arr that agrees with dom in src, id and name, and returns its
// zero-based index at once. It ends in "}" without a semicolon, which matters for what the run
// appends.
const std::string kLoop =
    "for(var n=0;n <arr.length;n++){if (arr[n].src == dom.src && arr[n].id == dom.id && arr[n].name == dom.name ){ "
    "text = n ;return text;};}";

// What each run hands to the engine: trimmed, ";" ensured, the answer returned.
std::string Ran(const std::string& script) { return script + "return text;"; }

// These are the pieces before a run trims them, so the eight leading spaces are part of the
// expected text. The measurement tests below expect the same lookup without them.
TEST(ProbeScripts, PiecesAsTheProbeWritesThem) {
  EXPECT_EQ(ProbePointScript(12, 345), "        var dom = document.elementFromPoint(12,345);");
  EXPECT_EQ(ProbePointScript(-3, 0), "        var dom = document.elementFromPoint(-3,0);");
  EXPECT_EQ(std::string(kProbeRectScript), kRect);
  EXPECT_EQ(
      ProbeFrameSearchScript(7, 8),
      "var text = '-2'; var dom = document.elementFromPoint(7,8);var arr = document.getElementsByTagName('iframe');" +
          kLoop + "var arr = document.getElementsByTagName('frame');" + kLoop);
  EXPECT_EQ(ProbeInnerPointScript(400, 90, -5, 17),
            "        var dom = document.elementFromPoint(400,90);var dom = "
            "dom.contentWindow.document.elementFromPoint(-5,17);");
}

// Accepts a number in its shortest decimal form, with an optional sign. Leading zeros, a trailing
// zero after the point, exponents and surrounding spaces are refused, so "1.5" passes and "1.50"
// does not.
TEST(ProbeScripts, PlainNumberTexts) {
  const struct {
    const char* answer;
    bool plain;
  } cases[] = {{"0", true},    {"3", true},          {"-2", true},   {"+4", true},    {"1.5", true},   {"12345", true},
               {"", false},    {"+", false},         {"03", false},  {"1e2", false},  {" 3", false},   {"3 ", false},
               {"++3", false}, {"undefined", false}, {"NaN", false}, {"1.50", false}, {"0x10", false}, {"-", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainNumberText(c.answer), c.plain) << "'" << c.answer << "'";
}

TEST(ProbeMeasure, PlainElementRunsNineScriptsInOrder) {
  ScriptedPage host;
  const std::string p = "var dom = document.elementFromPoint(40,50);";
  // Keyed by the exact script text. A script that differs by one byte gets "unexpected", which
  // then shows up in the reading as well as in the script list.
  const std::map<std::string, std::string> answers = {
      {"text = document.elementFromPoint(40,50).name;", "user"},
      {"text = document.elementFromPoint(40,50).id;", "u1"},
      {"text = document.elementFromPoint(40,50).outerHTML;", "<input name=\"user\" id=\"u1\">"},
      {"var text = '0'; text = window.frames.length;", "2"},
      {p + kRect + kLeft, "33"},
      {p + kRect + kTop, "41"},
      {p + "text = dom.offsetWidth ;", "120"},
      {p + "text = dom.offsetHeight ;", "24"},
      {"text = document.elementFromPoint(40,50).tagName;", "INPUT"}};
  // count comes first because at would throw for a script that is not in the map.
  host.answer = [&](const std::string& s) { return answers.count(s) ? answers.at(s) : "unexpected"; };
  automation::PageAutomation page(host);

  const ProbeReading r = MeasureElementAt(page, 40, 50);

  const std::vector<std::string> expected = {Ran("text = document.elementFromPoint(40,50).name;"),
                                             Ran("text = document.elementFromPoint(40,50).id;"),
                                             Ran("text = document.elementFromPoint(40,50).outerHTML;"),
                                             Ran("var text = '0'; text = window.frames.length;"),
                                             Ran(p + kRect + kLeft),
                                             Ran(p + kRect + kTop),
                                             Ran(p + "text = dom.offsetWidth ;"),
                                             Ran(p + "text = dom.offsetHeight ;"),
                                             Ran("text = document.elementFromPoint(40,50).tagName;")};
  // Comparing the whole list fixes number, order and text together; an extra script fails here
  // even if the reading comes out right.
  EXPECT_EQ(host.scripts, expected);
  EXPECT_EQ(r.name, "user");
  EXPECT_EQ(r.id, "u1");
  EXPECT_EQ(r.outerHtml, "<input name=\"user\" id=\"u1\">");
  EXPECT_EQ(r.position, "33，41");
  EXPECT_EQ(r.size, "120×24");
  // For an element that is no frame the field is just the page's frame count; the "index/count"
  // form belongs to frame elements.
  EXPECT_EQ(r.frameIndex, "2");
  EXPECT_EQ(r.frameHtml, "");
  ASSERT_TRUE(r.outline.has_value());
  EXPECT_EQ(*r.outline, (ProbeBox{33, 41, 120, 24}));
}

// Answers for the frame at (300, 100) whose element lies at (280, 120):
// the inner point is (20, -20).
std::string FrameAnswer(const std::string& s, const std::string& search, bool reachable) {
  const std::string p = "var dom = document.elementFromPoint(300,100);";
  // The inner point is the outer one less the frame's corner: 300 - 280 = 20 and 100 - 120 = -20.
  // The left edge is answered as "280.7", so this holds only if the fraction is cut; rounding to
  // 281 would give 19.
  const std::string t = p + "var dom = dom.contentWindow.document.elementFromPoint(20,-20);";
  // The frame's own nine answers are the same in either case. With reachable false, the scripts
  // that look inside it answer "undefined", as if the inner document could not be read.
  const std::map<std::string, std::string> answers = {
      {"text = document.elementFromPoint(300,100).name;", "undefined"},
      {"text = document.elementFromPoint(300,100).id;", "f1"},
      {"text = document.elementFromPoint(300,100).outerHTML;", "<iframe id=\"f1\"></iframe>"},
      {"var text = '0'; text = window.frames.length;", "3"},
      {p + kRect + kLeft, "280.7"},
      {p + kRect + kTop, "120"},
      {p + "text = dom.offsetWidth ;", "200"},
      {p + "text = dom.offsetHeight ;", "150"},
      {"text = document.elementFromPoint(300,100).tagName;", "IFRAME"},
      // F ends in "}": the run ensures the ";".
      {ProbeFrameSearchScript(300, 100) + ";", search},
      {t + "text = dom.name;", reachable ? "q" : "undefined"},
      {t + "text = dom.id;", "undefined"},
      {t + "text = dom.outerHTML;", reachable ? "<input name=\"q\">" : "undefined"},
      {t + kRect + kLeft, reachable ? "10" : "undefined"},
      {t + kRect + kTop, reachable ? "-4" : "undefined"},
      {t + kRect + "text = dom.offsetWidth ;", reachable ? "60" : "undefined"},
      {t + kRect + "text = dom.offsetHeight ;", reachable ? "18" : "undefined"}};
  // An unlisted script gets a text no test expects, instead of an exception from at.
  return answers.count(s) ? answers.at(s) : "unexpected";
}

TEST(ProbeMeasure, FrameElementReadsTheElementInsideWithEightMoreScripts) {
  ScriptedPage host;
  host.answer = [](const std::string& s) { return FrameAnswer(s, "1", true); };
  automation::PageAutomation page(host);

  const ProbeReading r = MeasureElementAt(page, 300, 100);

  const std::string p = "var dom = document.elementFromPoint(300,100);";
  const std::string t = p + "var dom = dom.contentWindow.document.elementFromPoint(20,-20);";
  // The frame element's position is the one read among the first nine.
  ASSERT_EQ(host.scripts.size(), 17u);
  // First the search for the frame's index, then seven readings of the inner element in the same
  // order as outside: name, id, HTML, left, top, width, height.
  const std::vector<std::string> tail = {Ran(ProbeFrameSearchScript(300, 100) + ";"),
                                         Ran(t + "text = dom.name;"),
                                         Ran(t + "text = dom.id;"),
                                         Ran(t + "text = dom.outerHTML;"),
                                         Ran(t + kRect + kLeft),
                                         Ran(t + kRect + kTop),
                                         Ran(t + kRect + "text = dom.offsetWidth ;"),
                                         Ran(t + kRect + "text = dom.offsetHeight ;")};
  // Skipping nine entries is valid because the ASSERT_EQ above has already stopped the test if
  // there are not 17.
  EXPECT_EQ(std::vector<std::string>(host.scripts.begin() + 9, host.scripts.end()), tail);
  // The search answers the zero-based index 1, shown as 1 + 1 = 2 out of 3 frames.
  EXPECT_EQ(r.frameIndex, "2/3");
  EXPECT_EQ(r.frameHtml, "<iframe id=\"f1\"></iframe>");
  EXPECT_EQ(r.name, "q");
  EXPECT_EQ(r.id, "") << "undefined is cleared";
  EXPECT_EQ(r.outerHtml, "<input name=\"q\">");
  // The panel shows the position within the frame; the frame's own place enters into the outline
  // alone.
  EXPECT_EQ(r.position, "10，-4");
  EXPECT_EQ(r.size, "60×18");
  ASSERT_TRUE(r.outline.has_value());
  // Left is 280 + 10 = 290 and top is 120 - 4 = 116, while the size is the inner element's.
  EXPECT_EQ(*r.outline, (ProbeBox{290, 116, 60, 18})) << "inside the frame, moved by the frame's place";
}

// A plain number is raised by one and put before the count, even the "no match" answer: -2 + 1
// gives "-1/3". Other answers, among them "01" with its leading zero, leave just the count.
TEST(ProbeMeasure, FrameIndexFromTheSearchAnswer) {
  const struct {
    const char* search;
    const char* field;
  } cases[] = {{"0", "1/3"}, {"-2", "-1/3"}, {"+4", "5/3"}, {"undefined", "3"}, {"", "3"}, {"01", "3"}};
  for (const auto& c : cases) {
    // A new host for each case, so scripts and handles start from nothing.
    ScriptedPage host;
    host.answer = [&](const std::string& s) { return FrameAnswer(s, c.search, true); };
    automation::PageAutomation page(host);
    EXPECT_EQ(MeasureElementAt(page, 300, 100).frameIndex, c.field) << "search answer '" << c.search << "'";
  }
}

// "undefined" is treated differently by field: name and id are cleared, the position becomes
// zeros, and HTML and size keep the word. With no usable inner box, the outline falls back to the
// frame element's 280, 120, 200, 150.
TEST(ProbeMeasure, UnreachableFrameGivesFailureAnswersAndOutlinesTheFrameElement) {
  ScriptedPage host;
  host.answer = [](const std::string& s) { return FrameAnswer(s, "0", false); };
  automation::PageAutomation page(host);

  const ProbeReading r = MeasureElementAt(page, 300, 100);

  EXPECT_EQ(r.frameHtml, "<iframe id=\"f1\"></iframe>");
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.id, "");
  EXPECT_EQ(r.outerHtml, "undefined");
  EXPECT_EQ(r.position, "0，0");
  EXPECT_EQ(r.size, "undefined×undefined");
  ASSERT_TRUE(r.outline.has_value());
  EXPECT_EQ(*r.outline, (ProbeBox{280, 120, 200, 150}));
}

TEST(ProbeMeasure, NoElementAtThePoint) {
  ScriptedPage host;
  // The frame count is a property of the page and has an answer even where no element lies at the
  // point.
  host.answer = [](const std::string& s) { return s.find("frames.length") != std::string::npos ? "0" : "undefined"; };
  automation::PageAutomation page(host);

  const ProbeReading r = MeasureElementAt(page, 5, 5);

  // The tag name reads "undefined", so the point is not taken for a frame and the eight further
  // scripts do not run.
  EXPECT_EQ(host.scripts.size(), 9u);
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.id, "");
  EXPECT_EQ(r.outerHtml, "undefined");
  EXPECT_EQ(r.position, "0，0");
  EXPECT_EQ(r.size, "undefined×undefined");
  EXPECT_EQ(r.frameIndex, "0");
  // With no numeric size there is no box to draw, so the outline stays empty instead of being a
  // zero-sized one.
  EXPECT_FALSE(r.outline.has_value());
}

}  // namespace
}  // namespace browser
