/*
 * Drives a web page by building script text, running it through host_ and turning the engine's
 * value into text or a small typed result. Operations differ in how they name an element: match
 * methods take a frame match, a tag and a match text and mostly answer bool, while locator methods
 * take tag, key, index, frame path, match attribute and suffix and mostly hand the answer text to
 * the caller. Page-wide operations go through RunPageScript or RunLibraryScript, which both end in
 * Run. A few methods skip scripts and forward straight to host_, the one object that all of them
 * share.
 */
#include "automation/page_automation.h"

#include <algorithm>
#include <chrono>

#include "automation/element_scripts.h"
#include "automation/form_fill_client.h"
#include "automation/match_scripts.h"
#include "automation/page_scripts.h"

namespace automation {
namespace {

// Packs the six locator arguments that the element methods take one by one. Four of them besides
// the tag are plain strings, so a swapped pair compiles and simply addresses another element; keep
// the frame path before the match attribute here.
ElementTarget Target(const std::string& tag, const std::string& key, int index, const std::string& framePath,
                     const std::string& matchAttr, const std::string& suffix) {
  // The braces fill the target by position, so this list has to follow the order in which
  // ElementTarget takes its values.
  return ElementTarget{tag, key, index, framePath, matchAttr, suffix};
}

}  // namespace

// Runs

std::string PageAutomation::Run(const ScriptRun& run) {
  // A frame above 0 is used as a frame handle; 0 and negative numbers select the plain run in the
  // view. For example, a run with frame 0 takes the RunScript branch, and so does one with frame
  // -1.
  const ScriptValue value = run.frame > 0
                                ? host_.RunScriptInFrame(static_cast<FrameHandle>(run.frame), run.script, false)
                                : host_.RunScript(run.script);
  // The view's global state reads the value also after a run in a frame.
  return host_.ValueToText(host_.GetGlobalExec(), value);
}

// Runs the script exactly as given, without the composing step that RunPageScript and
// RunLibraryScript put before a run. It has no frame argument, so it takes the same host call that
// Run uses for frame 0.
std::string PageAutomation::EvaluateScript(const std::string& script) {
  const ScriptValue value = host_.RunScript(script);
  return host_.ValueToText(host_.GetGlobalExec(), value);
}

// Lets ComposePageRun settle both the final script text and the frame to run it in; Run then looks
// only at that result, not at the arguments given here.
std::string PageAutomation::RunPageScript(const std::string& script, int frame) {
  return Run(ComposePageRun(script, frame));
}

// The counterpart of RunPageScript for scripts that rely on the helper library. Sending a library
// script through RunPageScript instead would leave it without the helpers it calls.
std::string PageAutomation::RunLibraryScript(const std::string& script, int frame) {
  return Run(ComposeLibraryRun(script, frame));
}

// The frame is reached by the script itself, through the path that FrameWindowScript works in, so
// the run starts with frame 0 and needs no frame handle.
std::string PageAutomation::RunInFrameWindow(const std::string& framePath, const std::string& script) {
  return RunLibraryScript(FrameWindowScript(framePath, script), 0);
}

// Takes the match attribute before the frame path, the reverse of the order in Target and the
// element methods. All are strings, so the compiler does not notice when the two are exchanged.
std::string PageAutomation::BuildLocator(const std::string& tag, const std::string& key, int index,
                                         const std::string& matchAttr, const std::string& framePath,
                                         const std::string& suffix) {
  // The namespace qualifier is needed: inside the class the bare name finds this member first, and
  // the call would recurse without end instead of reaching the free function.
  return automation::BuildLocator(tag, key, index, matchAttr, framePath, suffix);
}

// Writes the point in both outcomes: the position when the answer could be read, otherwise -1, -1.
// The return value is what tells the two apart, and whatever the caller had in the point before is
// lost.
bool PageAutomation::GetPositionByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                        PagePoint& point) {
  // The braces build the match target by position: frame match, tag, match. The same three strings
  // open the call in every match method, so their order must stay the same throughout.
  const auto found = ReadPositionAnswer(RunMatch(scripts::GetPositionByMatch({frameMatch, tag, match})));
  point = found ? *found : PagePoint{-1, -1};
  return found.has_value();
}

// Has no separate sign for failure: the int that ReadWidthAnswer makes of the answer is all the
// caller gets. Use ExistsByMatch when it matters whether the element is there at all.
int PageAutomation::GetWidthByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match) {
  return ReadWidthAnswer(RunMatch(scripts::GetWidthByMatch({frameMatch, tag, match})));
}

// The engine's value reaches this class as text, so even a count has to be converted back into a
// number.
int PageAutomation::GetFrameCount() { return AnswerToInteger(RunPageScript(scripts::GetFrameCount())); }

std::string PageAutomation::ReadAnswer() { return RunPageScript(scripts::ReadAnswer()); }

// Match family: values and properties

std::string PageAutomation::GetValueByMatch(const std::string& frameMatch, const std::string& tag,
                                            const std::string& match) {
  // Passes the answer on unread. When nothing matches, the script's guard answers "undefined", so
  // a caller who has to know whether the element exists asks ExistsByMatch rather than judging by
  // this text.
  return RunMatch(scripts::GetValueByMatch({frameMatch, tag, match}));
}

bool PageAutomation::SetValueByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                     const std::string& newValue, bool focus) {
  // Tests for "found" and not for "success", because the script answers the outer HTML from before
  // the change and no success word. True therefore means that an element matched; it does not
  // confirm the value the element holds afterwards.
  return IsFoundAnswer(RunMatch(scripts::SetValueByMatch({frameMatch, tag, match}, newValue, focus)));
}

// Fixes the tag to "input". A textarea or a select is a different tag in HTML and has to go
// through SetValueByMatch with its own tag.
bool PageAutomation::SetInputValueByMatch(const std::string& frameMatch, const std::string& match,
                                          const std::string& newValue, bool focus) {
  return SetValueByMatch(frameMatch, "input", match, newValue, focus);
}

std::string PageAutomation::GetPropertyByMatch(const std::string& frameMatch, const std::string& tag,
                                               const std::string& match, const std::string& property) {
  return RunMatch(scripts::GetPropertyByMatch({frameMatch, tag, match}, property));
}

// The expression is evaluated as script, so a text needs quotes of its own: 'abc' in quotes sets
// the text abc, while a bare abc is read as a variable name. The number 10 can be passed as it is.
bool PageAutomation::SetPropertyByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                        const std::string& property, const std::string& expression, bool focus) {
  // This script reports success itself, unlike the one behind SetValueByMatch, hence the other
  // test on the answer. Exchanging the two tests would make one of the methods misread its script.
  return IsSuccessAnswer(RunMatch(scripts::SetPropertyByMatch({frameMatch, tag, match}, property, expression, focus)));
}

bool PageAutomation::ExistsByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match) {
  // The answer is reduced to found or not found; whatever else the script puts in it is dropped
  // here.
  return IsFoundAnswer(RunMatch(scripts::ExistsByMatch({frameMatch, tag, match})));
}

std::string PageAutomation::GetOuterHtmlByMatch(const std::string& frameMatch, const std::string& tag,
                                                const std::string& match) {
  return RunMatch(scripts::GetOuterHtmlByMatch({frameMatch, tag, match}));
}

// Page information and actions

std::string PageAutomation::GetPageHost() { return RunPageScript(scripts::GetPageHost()); }
std::string PageAutomation::GetPageHref() { return RunPageScript(scripts::GetPageHref()); }
std::string PageAutomation::GetPageCharset() { return RunPageScript(scripts::GetPageCharset()); }
std::string PageAutomation::GetPageReadyState() { return RunPageScript(scripts::GetPageReadyState()); }
std::string PageAutomation::GetPageScrollWidth() { return RunPageScript(scripts::GetPageScrollWidth()); }
std::string PageAutomation::GetPageTitle() { return RunPageScript(scripts::GetPageTitle()); }
std::string PageAutomation::GetPageScrollHeight() { return RunPageScript(scripts::GetPageScrollHeight()); }

// Done in two separate runs, so a script error while the handlers are being dealt with does not by
// itself cut off the part for the input. Both answers are dropped, and the caller gets no sign of
// the outcome.
void PageAutomation::UnlockPage() {
  RunPageScript(scripts::UnlockPageHandlers());
  RunPageScript(scripts::UnlockPageInput());
}

std::string PageAutomation::InterceptAlerts() { return RunPageScript(scripts::InterceptAlerts()); }

// The answer is dropped, and nothing here waits for the new document. A caller who needs the
// reloaded page has to wait for it, for instance by polling with WaitForElementWithin.
void PageAutomation::ReloadPage() { RunPageScript(scripts::ReloadPage()); }

// Returns without waiting for the new page and without reporting the answer. GoToUrl does the same
// job through the library and hands its answer back.
void PageAutomation::NavigatePage(const std::string& url) { RunPageScript(scripts::NavigatePage(url)); }

std::string PageAutomation::ClickAtPoint(int x, int y) { return RunPageScript(scripts::ClickAtPoint(x, y)); }

// Reads a property at a given point or, when x is absent, at the mouse cursor. The absent x alone
// decides this, so a y given without an x is ignored.
std::string PageAutomation::GetPropertyAtPoint(const std::string& property, std::optional<int> x, int y, int dx,
                                               int dy) {
  // The cursor replaces the whole point, offsets included, so that offsets meant for a given point
  // do not shift it. For example, no x with y 50 and dx 3, and the cursor at 120, 80, asks for the
  // property at 120, 80 with offsets 0, 0.
  if (!x) {
    const PagePoint cursor = host_.CursorPointInWindowUnderIt();
    x = cursor.x;
    y = cursor.y;
    dx = 0;
    dy = 0;
  }
  // Dereferencing x is valid on both paths: either the caller supplied it or the block above has
  // just filled it from the cursor.
  return RunPageScript(scripts::GetPropertyAtPoint(property, *x, y, dx, dy));
}

// Match family: clicks

bool PageAutomation::ClickByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match) {
  // True says that an element matched and was handed to the click script. It does not tell whether
  // the page reacted to the click, as the test is for "found" and not for "success".
  return IsFoundAnswer(RunMatch(scripts::ClickByMatch({frameMatch, tag, match})));
}
// Reaches button elements only. A button written in HTML as an input of type submit or button has
// the tag input and needs ClickInputByMatch.
bool PageAutomation::ClickButtonByMatch(const std::string& frameMatch, const std::string& match) {
  return ClickByMatch(frameMatch, "button", match);
}
// Passes the tag "input", which in HTML covers text fields, check boxes, radio buttons and submit
// buttons alike; the match text has to tell them apart.
bool PageAutomation::ClickInputByMatch(const std::string& frameMatch, const std::string& match) {
  return ClickByMatch(frameMatch, "input", match);
}
bool PageAutomation::ClickListItemByMatch(const std::string& frameMatch, const std::string& match) {
  return ClickByMatch(frameMatch, "li", match);
}
bool PageAutomation::ClickLinkByMatch(const std::string& frameMatch, const std::string& match) {
  return ClickByMatch(frameMatch, "a", match);
}
bool PageAutomation::ClickImageByMatch(const std::string& frameMatch, const std::string& match) {
  return ClickByMatch(frameMatch, "img", match);
}
bool PageAutomation::ClickDivByMatch(const std::string& frameMatch, const std::string& match) {
  return ClickByMatch(frameMatch, "div", match);
}
bool PageAutomation::ClickSpanByMatch(const std::string& frameMatch, const std::string& match) {
  return ClickByMatch(frameMatch, "span", match);
}

// Page contents and scrolling

std::string PageAutomation::GetPageUrl() { return RunPageScript(scripts::GetPageUrl()); }
// This group runs as page scripts. The similar methods with Read in their names, further down,
// fetch page data through the helper library instead.
std::string PageAutomation::GetPageCookie() { return RunPageScript(scripts::GetPageCookie()); }
std::string PageAutomation::GetDocumentProperty(const std::string& name) {
  return RunPageScript(scripts::GetDocumentProperty(name));
}
std::string PageAutomation::GetPageText() { return RunPageScript(scripts::GetPageText()); }
std::string PageAutomation::GetPageHtml() { return RunPageScript(scripts::GetPageHtml()); }
std::string PageAutomation::GetPageReferrer() { return RunPageScript(scripts::GetPageReferrer()); }
std::string PageAutomation::GetPageInnerHtml() { return RunPageScript(scripts::GetPageInnerHtml()); }

// An absent coordinate is passed on as absent and not turned into 0, because 0 is itself a valid
// scroll position.
bool PageAutomation::ScrollPage(std::optional<int> x, std::optional<int> y) {
  return IsSuccessAnswer(RunPageScript(scripts::ScrollPage(x, y)));
}

// On failure x and y keep the values the caller had in them, unlike GetPositionByMatch, which
// overwrites its point with -1, -1. Read them only after a true result.
bool PageAutomation::GetScrollPosition(int& x, int& y) {
  const auto position = ReadScrollPositionAnswer(RunPageScript(scripts::GetScrollPosition()));
  if (!position) return false;
  x = position->x;
  y = position->y;
  return true;
}

// Match family: focus and events

bool PageAutomation::FocusByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match) {
  // The focus, blur and event methods of this group test for the success word, so a missing
  // element, which the guard answers with "undefined", comes back as false.
  return IsSuccessAnswer(RunMatch(scripts::FocusByMatch({frameMatch, tag, match})));
}
bool PageAutomation::BlurByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match) {
  return IsSuccessAnswer(RunMatch(scripts::BlurByMatch({frameMatch, tag, match})));
}
bool PageAutomation::FireChangeByMatch(const std::string& frameMatch, const std::string& tag,
                                       const std::string& match) {
  return IsSuccessAnswer(RunMatch(scripts::FireChangeByMatch({frameMatch, tag, match})));
}
bool PageAutomation::FireKeyUpByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match) {
  return IsSuccessAnswer(RunMatch(scripts::FireKeyUpByMatch({frameMatch, tag, match})));
}
bool PageAutomation::FireKeyDownByMatch(const std::string& frameMatch, const std::string& tag,
                                        const std::string& match) {
  return IsSuccessAnswer(RunMatch(scripts::FireKeyDownByMatch({frameMatch, tag, match})));
}
bool PageAutomation::FireKeyPressByMatch(const std::string& frameMatch, const std::string& tag,
                                         const std::string& match) {
  return IsSuccessAnswer(RunMatch(scripts::FireKeyPressByMatch({frameMatch, tag, match})));
}

// Plays a drag as three mouse events on the same matched element: down at the start point, then
// move and up at the end point. Going from 10, 20 to 110, 20 sends mousedown at 10, 20 and both
// later events at 110, 20. A failed step ends the drag, so mouseup is sent only after the two
// before it succeeded.
bool PageAutomation::DragByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                 int x1, int y1, int x2, int y2) {
  // The pair 1, 1 fills the screen coordinates; the drag points go into the client coordinates
  // that follow. All four are ints, so a change in their order would compile unnoticed.
  if (!FireMouseEventAtByMatch(frameMatch, tag, match, "mousedown", 1, 1, x1, y1)) return false;
  // Gives pending messages a chance to be handled before the next event, so the page can react to
  // the pressed button before the move arrives. Handling them may run other code, so the element
  // is looked up anew for each event.
  host_.ProcessPendingMessages();
  if (!FireMouseEventAtByMatch(frameMatch, tag, match, "mousemove", 1, 1, x2, y2)) return false;
  host_.ProcessPendingMessages();
  return FireMouseEventAtByMatch(frameMatch, tag, match, "mouseup", 1, 1, x2, y2);
}

bool PageAutomation::CallMethodByMatch(const std::string& frameMatch, const std::string& tag, const std::string& match,
                                       const std::string& method) {
  return IsSuccessAnswer(RunMatch(scripts::CallMethodByMatch({frameMatch, tag, match}, method)));
}

bool PageAutomation::FireMouseEventByMatch(const std::string& frameMatch, const std::string& tag,
                                           const std::string& match, const std::string& eventName) {
  return IsSuccessAnswer(RunMatch(scripts::FireMouseEventByMatch({frameMatch, tag, match}, eventName)));
}

// Takes screen coordinates before client coordinates. Whether the event bubbles or can be
// cancelled is not a choice here; FireElementMouseEventAt offers both as arguments.
bool PageAutomation::FireMouseEventAtByMatch(const std::string& frameMatch, const std::string& tag,
                                             const std::string& match, const std::string& eventName, int screenX,
                                             int screenY, int clientX, int clientY) {
  return IsSuccessAnswer(RunMatch(
      scripts::FireMouseEventAtByMatch({frameMatch, tag, match}, eventName, screenX, screenY, clientX, clientY)));
}

// Locator family

std::string PageAutomation::SetElementAttribute(const std::string& tag, const std::string& key, const std::string& name,
                                                const std::string& value, int index, const std::string& framePath,
                                                const std::string& matchAttr, const std::string& suffix) {
  // The name and value belong to the operation and stay outside the target, which only says which
  // element is meant. The other locator methods keep the same split.
  return RunLocator(scripts::SetElementAttribute(Target(tag, key, index, framePath, matchAttr, suffix), name, value));
}

std::string PageAutomation::GetElementProperty(const std::string& tag, const std::string& key,
                                               const std::string& property, int index, const std::string& framePath,
                                               const std::string& matchAttr, const std::string& suffix) {
  return RunLocator(scripts::GetElementProperty(Target(tag, key, index, framePath, matchAttr, suffix), property));
}

std::string PageAutomation::GetElementAttribute(const std::string& tag, const std::string& key, const std::string& name,
                                                int index, const std::string& framePath, const std::string& matchAttr,
                                                const std::string& suffix) {
  return RunLocator(scripts::GetElementAttribute(Target(tag, key, index, framePath, matchAttr, suffix), name));
}

std::string PageAutomation::GetElementPosition(const std::string& tag, const std::string& key, int index,
                                               const std::string& framePath, const std::string& matchAttr,
                                               const std::string& suffix) {
  return RunLocator(scripts::GetElementPosition(Target(tag, key, index, framePath, matchAttr, suffix)));
}

// Looks up to the given number of times and stops at the first hit. The loop itself adds no pause,
// so the number is a count of looks and not a length of time; WaitForElementWithin waits by the
// clock. With 0 or fewer tries it returns false without looking once.
bool PageAutomation::WaitForElement(const std::string& tag, const std::string& key, int tries, int index,
                                    const std::string& framePath, const std::string& matchAttr,
                                    const std::string& suffix) {
  // Built once, since the arguments do not change between looks; each run still searches the page
  // as it is at that moment.
  const std::string script = scripts::WaitForElement(Target(tag, key, index, framePath, matchAttr, suffix));
  // Only the exact text "true" counts as a hit. An empty answer or any other text uses up a try.
  for (int run = 0; run < tries; ++run)
    if (RunLocator(script) == "true") return true;
  return false;
}

// Looks until the element appears or the time is over, and leaves the waiting between looks to the
// host's message wait. The timeout is unsigned and stands before the index: a -1 passed here turns
// into 4294967295 ms, nearly 50 days, where unsigned has 32 bits.
bool PageAutomation::WaitForElementWithin(const std::string& tag, const std::string& key, unsigned timeoutMs, int index,
                                          const std::string& framePath, const std::string& matchAttr,
                                          const std::string& suffix) {
  using Clock = std::chrono::steady_clock;
  // Looks often enough to notice an element soon, seldom enough to leave the
  // page time to make it.
  constexpr unsigned kLookEveryMs = 20;
  const std::string script = scripts::WaitForElement(Target(tag, key, index, framePath, matchAttr, suffix));
  // Measured on the steady clock, so a change of the system time neither shortens nor stretches
  // the wait.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The look comes before the check of the deadline. A timeout of 0 therefore still looks once,
    // and an element that appears during the last wait is still noticed.
    if (RunLocator(script) == "true") return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    // Time is left here, because the check above has returned otherwise, so the number is not
    // negative and can be cast to unsigned. The cast to milliseconds cuts off fractions: with 0.4
    // ms left it gives 0, and the loop goes round without a real wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // The shorter of the two times keeps the last wait from running past the deadline. With a
    // timeout of 50 ms, full waits and looks that take no time, the looks fall at 0, 20, 40 and 50
    // ms. An early return of the wait does no harm, as the loop reads the clock again.
    host_.WaitForMessages(static_cast<unsigned>(std::min<long long>(left, kLookEveryMs)));
  }
}

// Returns the answer as text and not as a bool, so the caller compares strings; in C++ a test for
// a non-empty string would take "false" for a yes.
std::string PageAutomation::GetElementChecked(const std::string& tag, const std::string& key, int index,
                                              const std::string& framePath, const std::string& matchAttr,
                                              const std::string& suffix) {
  return RunLocator(scripts::GetElementChecked(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::GetCanvasDataUrl(const std::string& tag, const std::string& key, int index,
                                             const std::string& framePath, const std::string& matchAttr,
                                             const std::string& suffix) {
  return RunLocator(scripts::GetCanvasDataUrl(Target(tag, key, index, framePath, matchAttr, suffix)));
}

// The new state stands before the index. A bool accepts any int silently, so a call that leaves
// out the state and passes an index of 2 in its place would compile and mean checked.
std::string PageAutomation::SetElementChecked(const std::string& tag, const std::string& key, bool checked, int index,
                                              const std::string& framePath, const std::string& matchAttr,
                                              const std::string& suffix) {
  return RunLocator(scripts::SetElementChecked(Target(tag, key, index, framePath, matchAttr, suffix), checked));
}

// Two numbers with different jobs: optionIndex goes to the operation and names the option, while
// index goes into the target and helps to pick the element. They stand side by side as ints, so an
// exchanged pair compiles.
std::string PageAutomation::SelectOptionIndex(const std::string& tag, const std::string& key, int optionIndex,
                                              int index, const std::string& framePath, const std::string& matchAttr,
                                              const std::string& suffix) {
  return RunLocator(scripts::SelectOptionIndex(Target(tag, key, index, framePath, matchAttr, suffix), optionIndex));
}

// Splits the answer into up to three outputs; pass null for those that are not wanted. The return
// value is the success word in place of the raw answer, or the raw answer itself when it is empty
// or says that nothing was found.
std::string PageAutomation::GetSelectedOption(const std::string& tag, const std::string& key, int* selectedIndex,
                                              std::string* optionValue, std::string* optionText, int index,
                                              const std::string& framePath, const std::string& matchAttr,
                                              const std::string& suffix) {
  std::string answer = RunLocator(scripts::GetSelectedOption(Target(tag, key, index, framePath, matchAttr, suffix)));
  // Both cases leave before any output is touched, so the caller's variables keep their old
  // contents. The empty answer is tested on its own and does not depend on what IsFoundAnswer
  // makes of it.
  if (answer.empty() || !IsFoundAnswer(answer)) return answer;
  // The outputs are written together or not at all, only when the answer can be read as an option.
  // The success word returned below speaks for the found element, so set the variables beforehand
  // to recognise an answer that could not be read.
  if (const auto option = ReadSelectedOptionAnswer(answer)) {
    if (selectedIndex) *selectedIndex = option->index;
    if (optionValue) *optionValue = option->value;
    if (optionText) *optionText = option->text;
  }
  return std::string(kAnswerSuccess);
}

std::string PageAutomation::SetValueWithChange(const std::string& tag, const std::string& key,
                                               const std::string& newValue, int index, const std::string& framePath,
                                               const std::string& matchAttr, const std::string& suffix) {
  return RunLocator(scripts::SetValueWithChange(Target(tag, key, index, framePath, matchAttr, suffix), newValue));
}

std::string PageAutomation::SelectOptionByText(const std::string& tag, const std::string& key,
                                               const std::string& optionText, int index, const std::string& framePath,
                                               const std::string& matchAttr, const std::string& suffix) {
  return RunLocator(scripts::SelectOptionByText(Target(tag, key, index, framePath, matchAttr, suffix), optionText));
}

// Fills two lists, the texts and the values of the options, from one answer. One run for both
// means that they describe the same moment of the page, which two separate calls could not
// promise.
std::string PageAutomation::GetOptionList(const std::string& tag, const std::string& key,
                                          std::vector<std::string>& texts, std::vector<std::string>& values, int index,
                                          const std::string& framePath, const std::string& matchAttr,
                                          const std::string& suffix) {
  std::string answer = RunLocator(scripts::GetOptionList(Target(tag, key, index, framePath, matchAttr, suffix)));
  // An empty or not-found answer goes back to the caller unchanged, and both lists keep whatever
  // they held before.
  if (answer.empty() || !IsFoundAnswer(answer)) return answer;
  ReadOptionListAnswer(answer, texts, values);
  return std::string(kAnswerSuccess);
}

std::string PageAutomation::GetElementValue(const std::string& tag, const std::string& key, int index,
                                            const std::string& framePath, const std::string& matchAttr,
                                            const std::string& suffix) {
  return RunLocator(scripts::GetElementValue(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::GetElementInnerHtml(const std::string& tag, const std::string& key, int index,
                                                const std::string& framePath, const std::string& matchAttr,
                                                const std::string& suffix) {
  return RunLocator(scripts::GetElementInnerHtml(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::SetElementValue(const std::string& tag, const std::string& key, const std::string& newValue,
                                            int index, const std::string& framePath, const std::string& matchAttr,
                                            const std::string& suffix) {
  return RunLocator(scripts::SetElementValue(Target(tag, key, index, framePath, matchAttr, suffix), newValue));
}

std::string PageAutomation::AssignElementValue(const std::string& tag, const std::string& key,
                                               const std::string& newValue, int index, const std::string& framePath,
                                               const std::string& matchAttr, const std::string& suffix) {
  return RunLocator(scripts::AssignElementValue(Target(tag, key, index, framePath, matchAttr, suffix), newValue));
}

// Takes the html as plain text for the script builder, in the same place where the value setters
// take their new value; unlike the expression of SetPropertyByMatch, it needs no quotes added by
// the caller.
std::string PageAutomation::SetElementInnerHtml(const std::string& tag, const std::string& key, const std::string& html,
                                                int index, const std::string& framePath, const std::string& matchAttr,
                                                const std::string& suffix) {
  return RunLocator(scripts::SetElementInnerHtml(Target(tag, key, index, framePath, matchAttr, suffix), html));
}

std::string PageAutomation::GetElementSrc(const std::string& tag, const std::string& key, int index,
                                          const std::string& framePath, const std::string& matchAttr,
                                          const std::string& suffix) {
  return RunLocator(scripts::GetElementSrc(Target(tag, key, index, framePath, matchAttr, suffix)));
}

// Property and value are neighbouring strings between the key and the index; exchanged, they
// compile and set a property named after the value.
std::string PageAutomation::SetElementProperty(const std::string& tag, const std::string& key,
                                               const std::string& property, const std::string& value, int index,
                                               const std::string& framePath, const std::string& matchAttr,
                                               const std::string& suffix) {
  return RunLocator(
      scripts::SetElementProperty(Target(tag, key, index, framePath, matchAttr, suffix), property, value));
}

std::string PageAutomation::ReadElementProperty(const std::string& tag, const std::string& key,
                                                const std::string& property, int index, const std::string& framePath,
                                                const std::string& matchAttr, const std::string& suffix) {
  return RunLocator(scripts::ReadElementProperty(Target(tag, key, index, framePath, matchAttr, suffix), property));
}

std::string PageAutomation::ClickElement(const std::string& tag, const std::string& key, int index,
                                         const std::string& framePath, const std::string& matchAttr,
                                         const std::string& suffix) {
  return RunLocator(scripts::ClickElement(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::FocusElement(const std::string& tag, const std::string& key, int index,
                                         const std::string& framePath, const std::string& matchAttr,
                                         const std::string& suffix) {
  return RunLocator(scripts::FocusElement(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::BlurElement(const std::string& tag, const std::string& key, int index,
                                        const std::string& framePath, const std::string& matchAttr,
                                        const std::string& suffix) {
  return RunLocator(scripts::BlurElement(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::FireElementChange(const std::string& tag, const std::string& key, int index,
                                              const std::string& framePath, const std::string& matchAttr,
                                              const std::string& suffix) {
  return RunLocator(scripts::FireElementChange(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::FireElementKeyUp(const std::string& tag, const std::string& key, int index,
                                             const std::string& framePath, const std::string& matchAttr,
                                             const std::string& suffix) {
  return RunLocator(scripts::FireElementKeyUp(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::FireElementKeyDown(const std::string& tag, const std::string& key, int index,
                                               const std::string& framePath, const std::string& matchAttr,
                                               const std::string& suffix) {
  return RunLocator(scripts::FireElementKeyDown(Target(tag, key, index, framePath, matchAttr, suffix)));
}

std::string PageAutomation::FireElementKeyPress(const std::string& tag, const std::string& key, int index,
                                                const std::string& framePath, const std::string& matchAttr,
                                                const std::string& suffix) {
  return RunLocator(scripts::FireElementKeyPress(Target(tag, key, index, framePath, matchAttr, suffix)));
}

// Differs from DragByMatch in how failures are handled: only mousedown decides whether the drag
// goes on, and its answer is returned when it fails. Otherwise the caller gets the answer to
// mouseup. Pending messages are not processed between the events here.
std::string PageAutomation::DragElement(const std::string& tag, const std::string& key, int x1, int y1, int x2, int y2,
                                        int index, const std::string& framePath, const std::string& matchAttr,
                                        const std::string& suffix) {
  // After the event name come bubbles and cancelable, both 1, then the screen point 1, 1, then the
  // client point. A drag from 10, 20 to 110, 20 thus presses at client point 10, 20 and moves and
  // releases at 110, 20.
  std::string down =
      FireElementMouseEventAt(tag, key, "mousedown", 1, 1, 1, 1, x1, y1, index, framePath, matchAttr, suffix);
  if (!IsSuccessAnswer(down)) return down;
  // The answer is left unread on purpose of the sequence: mouseup has to follow even after a
  // failed move, or the page would stay with the button pressed.
  FireElementMouseEventAt(tag, key, "mousemove", 1, 1, 1, 1, x2, y2, index, framePath, matchAttr, suffix);
  return FireElementMouseEventAt(tag, key, "mouseup", 1, 1, 1, 1, x2, y2, index, framePath, matchAttr, suffix);
}

std::string PageAutomation::CallElementMethod(const std::string& tag, const std::string& key, const std::string& method,
                                              int index, const std::string& framePath, const std::string& matchAttr,
                                              const std::string& suffix) {
  return RunLocator(scripts::CallElementMethod(Target(tag, key, index, framePath, matchAttr, suffix), method));
}

std::string PageAutomation::FireElementMouseEvent(const std::string& tag, const std::string& key,
                                                  const std::string& eventName, int index, const std::string& framePath,
                                                  const std::string& matchAttr, const std::string& suffix) {
  return RunLocator(scripts::FireElementMouseEvent(Target(tag, key, index, framePath, matchAttr, suffix), eventName));
}

// Ten values follow the key, six of them ints in a row before the index: two flags, the screen
// point and the client point. DragElement relies on this order, so a change here has to be made
// there as well.
std::string PageAutomation::FireElementMouseEventAt(const std::string& tag, const std::string& key,
                                                    const std::string& eventName, int bubbles, int cancelable,
                                                    int screenX, int screenY, int clientX, int clientY, int index,
                                                    const std::string& framePath, const std::string& matchAttr,
                                                    const std::string& suffix) {
  return RunLocator(scripts::FireElementMouseEventAt(Target(tag, key, index, framePath, matchAttr, suffix), eventName,
                                                     bubbles, cancelable, screenX, screenY, clientX, clientY));
}

// Library page operations and view forwards

std::string PageAutomation::ReadPageUrl() { return RunLibraryScript(scripts::ReadPageUrl()); }
std::string PageAutomation::ReadDocumentProperty(const std::string& name) {
  return RunLibraryScript(scripts::ReadDocumentProperty(name));
}
std::string PageAutomation::ReadPageText() { return RunLibraryScript(scripts::ReadPageText()); }
std::string PageAutomation::ReadBodyHtml() { return RunLibraryScript(scripts::ReadBodyHtml()); }

// Like ScrollPage, keeps an absent coordinate apart from 0, but returns the answer text where
// ScrollPage reduces it to a bool.
std::string PageAutomation::ScrollPageTo(std::optional<int> x, std::optional<int> y) {
  return RunLibraryScript(scripts::ScrollPageTo(x, y));
}

// Reports through text what GetScrollPosition reports through a bool: an empty string when the
// answer could not be read, with x and y left alone, and the success word once both are set.
std::string PageAutomation::ReadScrollPosition(int& x, int& y) {
  const auto position = ReadScrollPositionAnswer(RunLibraryScript(scripts::ReadScrollPosition()));
  if (!position) return std::string();
  x = position->x;
  y = position->y;
  return std::string(kAnswerSuccess);
}

std::string PageAutomation::InterceptAlertBoxes() { return RunLibraryScript(scripts::InterceptAlertBoxes()); }

// Runs through the library and turns the text answer into a number, as GetFrameCount does for its
// page script.
int PageAutomation::CountElements(const std::string& tag, const std::string& text, int mark) {
  return AnswerToInteger(RunLibraryScript(scripts::CountElements(tag, text, mark)));
}

// Works on a network job and not on the page, so it goes directly to the host and no script is
// run. The methods that set data, address or MIME type for a job do the same, and none of them
// reports a result.
void PageAutomation::HookRequest(NetJob job) { host_.NetHookRequest(job); }

std::string PageAutomation::GoToUrl(const std::string& url) { return RunLibraryScript(scripts::GoToUrl(url)); }

// Hands the client script straight to the host, past the composing step and the conversion of the
// answer in Run. A return from here means only that the script was run, not that the server has
// been reached.
void PageAutomation::ConnectFormFillServer(int port, const std::string& identifier) {
  // The engine's value tells nothing about the link, which opens later.
  host_.RunScript(FormFillClient(port, identifier));
}

std::vector<std::uint8_t> PageAutomation::CapturePage() { return host_.CapturePageBitmap(); }

void PageAutomation::EnableTouch(bool enabled) { host_.SetTouchEnabled2(enabled); }

// The data travels as a std::string, which carries its own length, so zero bytes inside it do not
// cut it short on the way to the host.
void PageAutomation::SetResponseData(NetJob job, const std::string& data) { host_.NetSetData(job, data); }

void PageAutomation::RedirectResponse(NetJob job, const std::string& url) { host_.NetRedirect(job, url); }

void PageAutomation::SetResponseMimeType(NetJob job, const std::string& mimeType) {
  host_.NetSetMimeType(job, mimeType);
}

// Takes the two flags like FireElementMouseEventAt but no coordinates. The int after the flags is
// already the index of the locator, so a point added by habit would end up there.
std::string PageAutomation::FireElementTouchEvent(const std::string& tag, const std::string& key,
                                                  const std::string& eventName, int bubbles, int cancelable, int index,
                                                  const std::string& framePath, const std::string& matchAttr,
                                                  const std::string& suffix) {
  return RunLocator(scripts::FireElementTouchEvent(Target(tag, key, index, framePath, matchAttr, suffix), eventName,
                                                   bubbles, cancelable));
}

}  // namespace automation
