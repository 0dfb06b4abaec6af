// node.dll's events, network jobs, cookies and proxy against a real
// Chromium and real servers on 127.0.0.1.
#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/node_api.h"
#include "engine/support/text_utf.h"
#include "engine/tests/engine_calls.h"
#include "tests/support/child_process.h"
#include "tests/support/http_server.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_paths.h"

namespace {

using engine_tests::Eval;
using engine_tests::LoadAndWait;
using engine_tests::WaitFor;
using engine_tests::Wide;
using testing_support::HttpResponse;
using testing_support::HttpServer;
using testing_support::Page;

// Two cases read as "<null>": a null handle and a handle whose text is null. An empty string comes
// through as "", so a log entry tells a missing text from an empty one.
std::string Text(wkeString s) { return s && wkeGetString(s) ? wkeGetString(s) : "<null>"; }

// A port where nothing listens any more.
int ClosedPort() {
  // The return value is read before `closed` is destroyed, so the number is a port that was really
  // bound, and by the time the caller has it the server is gone.
  HttpServer closed;
  return closed.Port();
}

// A call makes a server of its own and so may name a new port. A test that compares the address
// later has to keep the string, as the page events test does with `refused`.
std::string RefusedUrl() { return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/refused"; }

// One engine serves the whole suite, started before its first test and ended after its last, while
// a test gets its own server and view. What the engine keeps beyond a view, such as cookies,
// passes from one test to the next, so a test that changes it has to put it back. The two child
// tests stand outside this suite because they start an engine in their own process.
class EventsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wkeInitialize(); }
  static void TearDownTestSuite() { wkeFinalize(); }

  void SetUp() override {
    // Just the low byte of the answer is read, as with the other yes-or-no calls in these tests. A
    // failed ASSERT here keeps the test body from running at all.
    ASSERT_TRUE(wkeIsInitialize() & 0xFF) << "the engine did not start";
    ASSERT_TRUE(server.Running());
    view = wkeCreateWebView();
    ASSERT_NE(view, 0u);
  }
  // It destroys whatever `view` holds at the end, so a test may destroy the first view itself and
  // put a new one in its place, as the session cookie test does. GoogleTest runs this before the
  // fixture's members are destroyed, so the view goes before the server it talks to.
  void TearDown() override { wkeDestroyWebView(view); }

  HttpServer server;
  wkeWebView view = 0;
};

// ---- dialogs -------------------------------------------------------------

struct DialogLog {
  // Entries read "alert:text", "confirm:text" or "prompt:text|preset", in the order the dialogs
  // came.
  std::vector<std::string> seen;
  // Handed back to the engine whole, not as 0 or 1, so that a test can set bits above the low
  // byte.
  int confirmAnswer = 1;
  std::wstring promptAnswer = L"回答";
};

// `param` is the pointer given at registration, here the test's own DialogLog, so the log has to
// live as long as the routine stays registered.
void WKE_CALL OnAlert(wkeWebView, void* param, wkeString msg) {
  static_cast<DialogLog*>(param)->seen.push_back("alert:" + Text(msg));
}
int WKE_CALL OnConfirm(wkeWebView, void* param, wkeString msg) {
  auto* log = static_cast<DialogLog*>(param);
  log->seen.push_back("confirm:" + Text(msg));
  return log->confirmAnswer;
}
// The typed text goes back through `result`, a string the engine hands in for the routine to fill.
// Its length is counted in wide characters, 2 for the default answer. The return value of 1 stands
// for the OK button, without which the script would not get the text.
int WKE_CALL OnPrompt(wkeWebView, void* param, wkeString msg, wkeString preset, wkeString result) {
  auto* log = static_cast<DialogLog*>(param);
  log->seen.push_back("prompt:" + Text(msg) + "|" + Text(preset));
  wkeSetStringW(result, log->promptAnswer.c_str(), log->promptAnswer.size());
  return 1;
}

// No waiting is needed before the log is read: a script stands still at a dialog until it is
// answered, so once Eval is back the routine has run. The value each script returns shows what the
// routine's answer became in the page.
TEST_F(EventsTest, DialogsAreAnsweredByTheirRoutinesInsideTheScriptRun) {
  DialogLog log;
  wkeOnAlertBox(view, &OnAlert, &log);
  wkeOnConfirmBox(view, &OnConfirm, &log);
  wkeOnPromptBox(view, &OnPrompt, &log);
  wkeLoadHTMLW(view, L"<p>dialogs</p>");
  // The text 'after' can come back only if the script went on past the alert.
  EXPECT_EQ(Eval(view, L"alert('提示'); return 'after'"), "after");
  EXPECT_EQ(Eval(view, L"return confirm('sure?')"), "true");
  log.confirmAnswer = 0x100;  // only the low byte counts: false
  EXPECT_EQ(Eval(view, L"return confirm('again?')"), "false");
  EXPECT_EQ(Eval(view, L"return prompt('name?', 'def')"), u8"回答");
  // One alert, two confirms and one prompt make four entries, which puts the prompt at index 3.
  ASSERT_EQ(log.seen.size(), 4u);
  EXPECT_EQ(log.seen[0], u8"alert:提示");
  EXPECT_EQ(log.seen[1], "confirm:sure?");
  EXPECT_EQ(log.seen[3], "prompt:name?|def");
  // A null routine removes the registration.
  wkeOnConfirmBox(view, nullptr, nullptr);
  // The log is a local of this test and is gone before TearDown destroys the view, so the routines
  // are taken off while it still exists.
  wkeOnAlertBox(view, nullptr, nullptr);
  wkeOnPromptBox(view, nullptr, nullptr);
}

// ---- a view destroyed by its own routine ------------------------------------

// What a routine destroys, as a program closing its tabs on an event would:
// the view whose waiting call runs the routine, then one more view.
struct Teardown {
  // The view the routine is registered on. Its own call is still on the stack when Run destroys
  // it, which is the situation under test.
  wkeWebView view = 0;
  wkeWebView other = 0;
  int calls = 0;
  // The record belongs to the test, not to a view, so `calls` can still be read once both views
  // are gone.
  void Run() {
    ++calls;
    wkeDestroyWebView(view);
    wkeDestroyWebView(other);
  }
};

void WKE_CALL TeardownOnAlert(wkeWebView, void* p, wkeString) { static_cast<Teardown*>(p)->Run(); }
int WKE_CALL TeardownOnConfirm(wkeWebView, void* p, wkeString) {
  static_cast<Teardown*>(p)->Run();
  return 1;
}
void WKE_CALL TeardownOnUrl(wkeWebView, void* p, wkeString) { static_cast<Teardown*>(p)->Run(); }

// A crash ends the child at once, saying so (no debugger waits on it).
LONG WINAPI ReportCrashAndEnd(EXCEPTION_POINTERS* crash) {
  // The exception code and address go to standard output, which the parent test collects and shows
  // when its checks fail.
  std::printf("crashed: exception %08lx at %p\n", crash->ExceptionRecord->ExceptionCode,
              crash->ExceptionRecord->ExceptionAddress);
  // TerminateProcess does not flush the C runtime's buffers, so without this the line above could
  // be lost.
  std::fflush(stdout);
  // Exit code 3 is not 0, so the parent's check of the exit code fails as well.
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Run in a child process whose heap fills freed blocks (see below).
TEST(TeardownChild, AViewDestroyedByItsRoutineInsideAWaitingCall) {
  // In an ordinary run of the program the variable is not set and the test is skipped. The
  // ViewTeardown test sets it, then starts the same program again with a filter that picks this
  // test.
  if (!std::getenv("KELO_TEARDOWN_CHILD")) GTEST_SKIP() << "runs as a child of ViewTeardown";
  SetUnhandledExceptionFilter(&ReportCrashAndEnd);
  wkeInitialize();
  ASSERT_TRUE(wkeIsInitialize() & 0xFF);
  // A case is a pair of steps: the first ties the Teardown record to an event of the view, the
  // second enters the engine with a call during which that event comes. The lambdas capture
  // nothing, so they convert to plain function pointers.
  struct Case {
    const char* name;
    void (*registerRoutine)(wkeWebView view, Teardown* teardown);
    void (*waitingCall)(wkeWebView view);
  };
  // In the first case the script's answer is turned into text after the run, by which time the
  // alert's routine has destroyed the view, so that step is tried on a dead view too. The third
  // case needs no dialog: loading new HTML changes the address, and that runs the routine.
  const Case cases[] = {
      {"an alert inside a script run", [](wkeWebView v, Teardown* t) { wkeOnAlertBox(v, &TeardownOnAlert, t); },
       [](wkeWebView v) { jsToStringW(wkeGlobalExec(v), wkeRunJSW(v, L"alert('bye'); return 'after'")); }},
      {"a confirm inside a script run in the main frame",
       [](wkeWebView v, Teardown* t) { wkeOnConfirmBox(v, &TeardownOnConfirm, t); },
       [](wkeWebView v) { wkeRunJsByFrame(v, wkeWebFrameGetMainFrame(v), "return confirm('sure?')", 0); }},
      {"an address change inside a load of HTML",
       [](wkeWebView v, Teardown* t) { wkeOnURLChanged(v, &TeardownOnUrl, t); },
       [](wkeWebView v) { wkeLoadHTMLW(v, L"<title>next</title><p>next</p>"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record per case, so that `calls` counts from 0.
    Teardown teardown;
    teardown.view = wkeCreateWebView();
    teardown.other = wkeCreateWebView();
    ASSERT_NE(teardown.view, 0u);
    ASSERT_NE(teardown.other, 0u);
    // The first document is loaded before the routine is registered. In the other order, its own
    // address change could run the third case's routine here, and the views would be gone before
    // the call under test.
    wkeLoadHTMLW(teardown.view, L"<p>first</p>");
    c.registerRoutine(teardown.view, &teardown);
    c.waitingCall(teardown.view);
    // Exactly 1: a 0 would mean that the event came too late to test anything, a 2 that the
    // destroyed view still got events.
    EXPECT_EQ(teardown.calls, 1) << "the routine ran inside the waiting call";
    // Both handles are gone and answer emptily; the engine goes on.
    EXPECT_EQ(wkeGetTitleW(teardown.view), nullptr);
    // `other` was destroyed from inside a call on a different view. A script run on its old handle
    // reads as "undefined".
    EXPECT_EQ(Eval(teardown.other, L"return 1"), "undefined");
    // A new view that can still compute 6*7 shows that the engine itself came through, not just
    // the dead handles.
    const wkeWebView next = wkeCreateWebView();
    ASSERT_NE(next, 0u);
    EXPECT_EQ(Eval(next, L"return 6*7"), "42");
    wkeDestroyWebView(next);
  }
  wkeFinalize();
}

// A routine may destroy the view whose waiting call (a script run, a load)
// runs it. The child's heap fills every freed block, so code that went on
// using the destroyed view would read the filling and crash.
TEST(ViewTeardown, DestroyingTheViewInsideItsRoutineLeavesNoCodeOnFreedMemory) {
  // A child process inherits the environment as it is when it starts, so both variables have to be
  // set before RunProgram. The first wakes the child test, the second turns on Wine's heap
  // checking in the child.
  SetEnvironmentVariableW(L"KELO_TEARDOWN_CHILD", L"1");
  SetEnvironmentVariableW(L"WINEDEBUG", L"warn+heap");
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const auto child =
      testing_support::RunProgram(L"\"" + std::wstring(path) + L"\" --gtest_filter=TeardownChild.*", 180000);
  // Set to silence Wine's debug output for processes started later, rather than removed. The line
  // below removes the other variable, so that a later child does not run the teardown test.
  SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
  SetEnvironmentVariableW(L"KELO_TEARDOWN_CHILD", nullptr);
  ASSERT_TRUE(child.started);
  EXPECT_EQ(child.exitCode, 0u) << child.output;
  // The exit code alone proves too little, since a run whose single test was skipped also ends
  // with 0. GoogleTest then counts 0 passed tests, so asking for "1 test" makes sure that the
  // child did the work.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

// ---- page events ----------------------------------------------------------

struct PageLog {
  // Entries are plain text with "|" between the values, so one comparison checks a whole event.
  // For `finished` the form is "result|url|reason", for `console` "level|message|source|line".
  std::vector<std::string> titles, urls, urls2, console, finished;
  // One handle per call, so the number of entries is the number of frames that became ready.
  std::vector<wkeWebFrameHandle> readyFrames;
  int documentReady = 0;
  int created = 0, released = 0;
  // The navigation routine returns this as its answer: true lets the navigation go on, false
  // cancels it.
  bool allowNavigation = true;
  std::vector<std::string> navigations;
  // The view the new-window routine hands to the engine for the popup. A test sets it before it
  // registers that routine.
  wkeWebView popupTarget = 0;
  std::vector<std::string> popups;
};

void WKE_CALL OnTitle(wkeWebView, void* p, wkeString s) { static_cast<PageLog*>(p)->titles.push_back(Text(s)); }
void WKE_CALL OnUrl(wkeWebView, void* p, wkeString s) { static_cast<PageLog*>(p)->urls.push_back(Text(s)); }
void WKE_CALL OnUrl2(wkeWebView, void* p, wkeWebFrameHandle, wkeString s) {
  static_cast<PageLog*>(p)->urls2.push_back(Text(s));
}
void WKE_CALL OnConsole(wkeWebView, void* p, int level, wkeString message, wkeString source, unsigned line, wkeString) {
  static_cast<PageLog*>(p)->console.push_back(std::to_string(level) + "|" + Text(message) + "|" + Text(source) + "|" +
                                              std::to_string(line));
}
void WKE_CALL OnReady(wkeWebView, void* p) { ++static_cast<PageLog*>(p)->documentReady; }
void WKE_CALL OnReady2(wkeWebView, void* p, wkeWebFrameHandle frame) {
  static_cast<PageLog*>(p)->readyFrames.push_back(frame);
}
// A load that succeeded gives "0|address|" with nothing after the last bar, a failed one
// "1|address|" followed by the network error's name.
void WKE_CALL OnFinish(wkeWebView, void* p, wkeString url, int result, wkeString reason) {
  static_cast<PageLog*>(p)->finished.push_back(std::to_string(result) + "|" + Text(url) + "|" + Text(reason));
}
int WKE_CALL OnNavigation(wkeWebView, void* p, int type, wkeString url) {
  auto* log = static_cast<PageLog*>(p);
  log->navigations.push_back(std::to_string(type) + "|" + Text(url));
  return log->allowNavigation;
}
wkeWebView WKE_CALL OnCreateView(wkeWebView, void* p, int, wkeString url, const wkeWindowFeatures* features) {
  auto* log = static_cast<PageLog*>(p);
  // A width of -1 in the log means that the engine passed no window features, which sets that
  // apart from a width of 0.
  log->popups.push_back(Text(url) + "|" + std::to_string(features ? features->width : -1));
  return log->popupTarget;
}
void WKE_CALL OnContextCreated(wkeWebView, void* p, wkeWebFrameHandle, wkeScriptContext, int, int) {
  ++static_cast<PageLog*>(p)->created;
}
void WKE_CALL OnContextReleased(wkeWebView, void* p, wkeWebFrameHandle, wkeScriptContext, int) {
  ++static_cast<PageLog*>(p)->released;
}

TEST_F(EventsTest, PageEventsReachTheirRoutinesWithTheirValues) {
  // The routines are registered before the first load, so the log holds the page's events from the
  // start.
  PageLog log;
  wkeOnTitleChanged(view, &OnTitle, &log);
  wkeOnURLChanged(view, &OnUrl, &log);
  wkeOnURLChanged2(view, &OnUrl2, &log);
  wkeOnConsole(view, &OnConsole, &log);
  wkeOnDocumentReady(view, &OnReady, &log);
  wkeOnDocumentReady2(view, &OnReady2, &log);
  wkeOnLoadingFinish(view, &OnFinish, &log);
  wkeOnDidCreateScriptContext(view, &OnContextCreated, &log);
  wkeOnWillReleaseScriptContext(view, &OnContextReleased, &log);
  // The child page gives the document a second frame. That is what separates the two kinds of
  // ready event below: the plain one is expected once for the page, the other once for the main
  // frame and once for the iframe.
  server.Serve("/child", Page("text/html", "<p>child</p>"));
  server.Serve("/page", Page("text/html; charset=utf-8",
                             u8"<title>标题一</title><iframe src='/child'></iframe>"
                             u8"<script>console.warn('小心', 42)</script>"));
  // Loaded at once in a new view: nothing of the view's blank first
  // document, which may still be loading, reaches the routines.
  ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
  // The end of LoadAndWait does not promise that both frames have reported, so the test goes on
  // waiting until two ready frames and a finish are logged.
  ASSERT_TRUE(WaitFor([&] { return log.readyFrames.size() >= 2 && !log.finished.empty(); }));
  EXPECT_EQ(log.finished.size(), 1u);
  // The address log is searched from its beginning, because an about:blank that slipped in first
  // would not show in the last entry.
  EXPECT_EQ(std::count(log.urls.begin(), log.urls.end(), "about:blank"), 0);
  EXPECT_EQ(log.documentReady, 1);
  EXPECT_NE(log.readyFrames[0], log.readyFrames[1]) << "one call per frame";
  ASSERT_TRUE(WaitFor([&] { return !log.titles.empty() && log.titles.back() == u8"标题一"; }));
  ASSERT_FALSE(log.urls.empty());
  EXPECT_EQ(log.urls.back(), server.Url("/page"));
  // The second address routine also hears of the iframe, so the child's address is looked for
  // anywhere in its log, while the first routine's last entry has to be the page itself.
  EXPECT_NE(std::find(log.urls2.begin(), log.urls2.end(), server.Url("/child")), log.urls2.end());
  ASSERT_TRUE(WaitFor([&] { return !log.console.empty(); }));
  // The two console arguments arrive joined by a space. The line number is 1 because the served
  // page has no line break in it.
  EXPECT_EQ(log.console[0], std::to_string(wkeLevelWarning) + u8"|小心 42|" + server.Url("/page") + "|1");
  EXPECT_EQ(log.finished.back(), "0|" + server.Url("/page") + "|");
  EXPECT_GT(log.created, 0);

  Eval(view, L"document.title = 'second'; return 1");
  EXPECT_TRUE(WaitFor([&] { return log.titles.back() == "second"; }));
  Eval(view, L"console.error('bad'); return 1");
  // rfind with position 0 tests for a prefix. The source and line are left out of the comparison
  // because this script came through Eval and not from a served page.
  EXPECT_TRUE(WaitFor([&] { return log.console.back().rfind(std::to_string(wkeLevelError) + "|bad|", 0) == 0; }));
  // pushState changes the address without loading anything, so this event cannot come from a
  // navigation.
  Eval(view, L"history.pushState({}, '', '/pushed'); return 1");
  EXPECT_TRUE(WaitFor([&] { return log.urls.back() == server.Url("/pushed"); }));

  // Emptied so that the next entry can only belong to the refused load.
  log.finished.clear();
  const std::string refused = RefusedUrl();
  wkeLoadURLW(view, Wide(refused).c_str());
  ASSERT_TRUE(WaitFor([&] { return !log.finished.empty(); }));
  EXPECT_EQ(log.finished.back(), "1|" + refused + "|net::ERR_CONNECTION_REFUSED");
  // Checked last because the script context of the first page is released when the view leaves
  // that page.
  EXPECT_GT(log.released, 0);
}

// Page text holding half of a UTF-16 pair (an emoji cut in two) reaches the
// program with the half as U+FFFD; the message that carries it is not lost.
TEST_F(EventsTest, HalfAnEmojiInPageTextReadsAsAReplacementCharacter) {
  PageLog log;
  wkeOnTitleChanged(view, &OnTitle, &log);
  wkeOnConsole(view, &OnConsole, &log);
  server.Serve("/page", Page("text/html", "<p>page</p>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
  // The three bytes are U+FFFD in UTF-8, the form in which Eval and the logs hold text.
  const std::string replacement = "\xEF\xBF\xBD";
  // The difference of two tick counts is unsigned, so it stays right even if the counter wraps
  // around between them.
  const DWORD start = GetTickCount();
  // The doubled backslashes leave the escapes for JavaScript to read. The string has four UTF-16
  // units: 'a', 'b' and the two halves of the emoji. slice(0, 3) keeps the first three and so cuts
  // the pair, leaving "ab" and a lone first half.
  EXPECT_EQ(Eval(view, L"return 'ab\\ud83d\\ude00'.slice(0, 3)"), "ab" + replacement);
  EXPECT_LT(GetTickCount() - start, 5000u) << "the answer came at once, not after the time-out";
  // The other kind of lone half, the second one, with ordinary text after it that has to survive.
  EXPECT_EQ(Eval(view, L"return '\\ude00x'"), replacement + "x");
  EXPECT_EQ(Eval(view, L"return 'ok \\ud83d\\ude00'"), u8"ok \U0001F600") << "whole pairs stay";
  // The same cut text on the other two ways out of the page, as a title and as a console message,
  // which reach the program as events and not as an answer.
  Eval(view, L"document.title = 't\\ud83d'; console.log('c\\ud83d'); return 1");
  EXPECT_TRUE(WaitFor([&] { return !log.titles.empty() && log.titles.back() == "t" + replacement; }));
  EXPECT_TRUE(WaitFor([&] {
    return !log.console.empty() &&
           log.console.back().rfind(std::to_string(wkeLevelLog) + "|c" + replacement + "|", 0) == 0;
  }));
}

// Without a new-window routine a page's window.open goes to its own view,
// for web addresses only: the engine's navigation would take it where the
// page's own could not (files, data, the browser's pages).
TEST_F(EventsTest, AWindowOpenedWithoutARoutineFollowsOnlyWebAddresses) {
  PageLog log;
  wkeOnURLChanged(view, &OnUrl, &log);
  server.Serve("/opener", Page("text/html", "<title>opener</title>"));
  server.Serve("/web", Page("text/html", "<title>web</title>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/opener")));
  // The list holds one address for each kind of place to keep out, and "DATA:" in capitals because
  // schemes are compared without regard to case. No new-window routine is registered in this test,
  // so these calls take the default way.
  for (const wchar_t* address : {L"data:text/html,<title>data</title>", L"file:///C:/windows/win.ini",
                                 L"DATA:text/html,<title>upper</title>", L"chrome://version/"})
    Eval(view, L"window.open('" + std::wstring(address) + L"'); return 1");
  // The web address opened last: once it is shown, the others had their turn.
  Eval(view, L"window.open('/web'); return 1");
  // The title is asked for again and again because the window.open call returns before its page
  // has loaded.
  ASSERT_TRUE(WaitFor([&] { return Eval(view, L"return document.title") == "web"; }));
  // The whole log is checked, not just the last address, so even a short visit to one of the other
  // addresses would fail the test.
  for (const std::string& url : log.urls) EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
}

// ---- a hostile page -----------------------------------------------------------

struct WatchLog {
  std::vector<std::string> titles, hovers, media;
};
void WKE_CALL OnWatchTitle(wkeWebView, void* p, wkeString title) {
  static_cast<WatchLog*>(p)->titles.push_back(Text(title));
}
void WKE_CALL OnWatchHover(wkeWebView, void* p, wkeString url) {
  static_cast<WatchLog*>(p)->hovers.push_back(Text(url));
}
void WKE_CALL OnWatchMedia(wkeWebView, void* p, const char* url, wkeMediaLoadInfo* info) {
  // An entry reads "address|WIDTHxHEIGHT|duration". The duration is cut to a whole number, so that
  // the text can be compared exactly.
  static_cast<WatchLog*>(p)->media.push_back(std::string(url ? url : "<null>") + "|" + std::to_string(info->width) +
                                             "x" + std::to_string(info->height) + "|" +
                                             std::to_string(static_cast<long long>(info->duration)));
}

// A page calls every function of its window whose name begins with "__",
// each with every kind of wrong payload: it finds none of the engine's, the
// host goes on, and what the page does still reaches the routines, sanely.
TEST_F(EventsTest, AHostilePageReachesNoHelperAndItsReportsArriveSane) {
  WatchLog log;
  wkeOnTitleChanged(view, &OnWatchTitle, &log);
  wkeOnMouseOverUrlChanged(view, &OnWatchHover, &log);
  wkeOnWillMediaLoad(view, &OnWatchMedia, &log);
  // The link is fixed to the top left corner and 100 by 100 pixels large, so the mouse event sent
  // to 50, 50 further down is sure to be over it.
  server.Serve("/hostile", Page("text/html",
                                "<title>hostile</title><a href='/next' style='position:fixed;left:0;"
                                "top:0;width:100px;height:100px;display:block'>link</a>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/hostile")));
  // The script runs in the page, so it sees the window's properties as a page's own script would.
  // Reading a property may throw, hence the try in the filter, and a second try keeps one failing
  // call from ending the round. The names found come back joined by commas, so an empty answer
  // means that there were none.
  const std::string found = Eval(view,
                                 LR"(
    var bad = [null, undefined, 7, 1e300, NaN, -Infinity, {}, [], '', '{', 'null', '[1,2]',
               '{"url":7,"width":"x","height":1e300,"duration":null}', '{"width":-1e300,"duration":1e300}',
               '1e300,NaN,-1e300,x', ',,,', 'x'.repeat(10 * 1024 * 1024)];
    var found = Object.getOwnPropertyNames(window).filter(function (n) {
      try { return n.indexOf('__') === 0 && typeof window[n] === 'function'; } catch (e) { return false; }
    });
    found.forEach(function (n) { bad.forEach(function (b) { try { window[n](b); } catch (e) {} }); });
    return found.join(',');)");
  EXPECT_EQ(found, "") << "helpers the page can call";
  EXPECT_EQ(Eval(view, L"return 6 * 7"), "42") << "the host goes on";

  // What the page reports of itself arrives, within bounds.
  Eval(view, L"document.title = 'y'.repeat(10 * 1024 * 1024); return 1");
  // The page sets about ten million characters and the routine gets the first 4096. 'y' takes one
  // byte in UTF-8, so characters and bytes are the same number here.
  EXPECT_TRUE(WaitFor([&] { return !log.titles.empty() && log.titles.back() == std::string(4096, 'y'); }))
      << (log.titles.empty() ? 0 : log.titles.back().size()) << " bytes of title";
  // One mouse move over the link has two effects to wait for: the hover routine gets the link's
  // address in full, and the view's cursor becomes the hand.
  wkeFireMouseEvent(view, WM_MOUSEMOVE, 50, 50, 0);
  EXPECT_TRUE(WaitFor([&] { return !log.hovers.empty() && log.hovers.back() == server.Url("/next"); }));
  EXPECT_TRUE(WaitFor([&] { return wkeGetCursorInfoType(view) == WkeCursorInfoHand; }));
  Eval(view, L"var v = document.createElement('video'); v.src = '/clip.webm'; document.body.appendChild(v); return 1");
  ASSERT_TRUE(WaitFor([&] { return !log.media.empty(); }));
  // The server was given no /clip.webm, so no size or length is known, and the numbers arrive as
  // zeros.
  EXPECT_EQ(log.media.back(), server.Url("/clip.webm") + "|0x0|0");
}

TEST_F(EventsTest, NavigationCanBeCancelledAndNewWindowsGoToTheRoutinesView) {
  PageLog log;
  server.Serve("/start", Page("text/html", "<a id=a href='/next'>next</a><a id=b target=_blank href='/popup'>p</a>"));
  server.Serve("/next", Page("text/html", "<title>next</title>"));
  server.Serve("/popup", Page("text/html", "<title>popup</title>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/start")));
  // Registered after /start has loaded, so that the first entry in the log is the click and not
  // the load of the page itself.
  wkeOnNavigation(view, &OnNavigation, &log);
  log.allowNavigation = false;
  Eval(view, L"document.getElementById('a').click(); return 1");
  ASSERT_TRUE(WaitFor([&] { return !log.navigations.empty(); }));
  EXPECT_EQ(log.navigations[0], std::to_string(WKE_NAVIGATION_TYPE_LINKCLICK) + "|" + server.Url("/next"));
  // Something that must not happen cannot be waited for. The pause gives a request that was
  // wrongly let through the time to reach the server before the count is read.
  Sleep(300);
  EXPECT_EQ(server.Count("/next"), 0);
  EXPECT_EQ(Eval(view, L"return location.pathname"), "/start");
  // The same click again with the other answer, which shows that it was the routine and not the
  // page that stopped the first one.
  log.allowNavigation = true;
  Eval(view, L"document.getElementById('a').click(); return 1");
  EXPECT_TRUE(WaitFor([&] { return Eval(view, L"return document.title") == "next"; }));
  // Taken off so that the popup below meets the new-window routine alone.
  wkeOnNavigation(view, nullptr, nullptr);

  // A new window goes to the view the routine gives.
  const wkeWebView second = wkeCreateWebView();
  ASSERT_NE(second, 0u);
  log.popupTarget = second;
  wkeOnCreateView(view, &OnCreateView, &log);
  // 321 is an unlikely default, so finding it in the log shows that the script's own window
  // features reached the routine.
  Eval(view, L"window.open('/popup', 'x', 'width=321'); return 1");
  ASSERT_TRUE(WaitFor([&] { return !log.popups.empty(); }));
  EXPECT_EQ(log.popups[0], server.Url("/popup") + "|321");
  // The popup's page has to appear in the view the routine returned, while the page that opened it
  // stays as it was, which the next check covers.
  EXPECT_TRUE(WaitFor([&] { return Eval(second, L"return document.title") == "popup"; }));
  EXPECT_EQ(Eval(view, L"return document.title"), "next");
  // The test made this view, so the test destroys it; TearDown knows just the fixture's own.
  wkeDestroyWebView(second);
}

// ---- downloads and icons ----------------------------------------------------

struct FileLog {
  std::vector<std::string> downloads;
  // Holds raw bytes, zeros included, and stays empty if the routine was called without data.
  std::string iconUrl;
  std::string iconBytes;
  int iconCalls = 0;
};

int WKE_CALL OnDownload(wkeWebView, void* p, const char* url) {
  static_cast<FileLog*>(p)->downloads.push_back(url);
  return 0;  // cancel
}

void WKE_CALL OnFavicon(wkeWebView, void* p, const char* url, wkeMemBuf* buf) {
  auto* log = static_cast<FileLog*>(p);
  ++log->iconCalls;
  log->iconUrl = url;
  // The length comes from the buffer, because the data may contain a zero byte and cannot be read
  // as a C string.
  if (buf && buf->data) log->iconBytes.assign(static_cast<const char*>(buf->data), buf->length);
}

TEST_F(EventsTest, DownloadsAskTheirRoutineAndIconsArriveAsBytes) {
  FileLog log;
  // The length is spelt out because the first byte is 0, at which a plain C string would end. The
  // 8 bytes are three control bytes, the four letters and 0xFF.
  const std::string icon("\x00\x01\x02ICON\xFF", 8);
  server.Serve("/favicon.ico", Page("image/x-icon", icon));
  server.Serve("/page", Page("text/html", "<title>files</title><a id=a href='/file.bin'>f</a>"));
  auto file = Page("application/octet-stream", "data");
  file.headers.push_back({"Content-Disposition", "attachment; filename=file.bin"});
  server.Serve("/file.bin", file);
  ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
  // The 1 says no more than that the request was taken. The icon itself comes later through the
  // routine, hence the wait on `iconCalls`.
  EXPECT_EQ(wkeNetGetFavicon(view, &OnFavicon, &log), 1);
  ASSERT_TRUE(WaitFor([&] { return log.iconCalls == 1; }));
  EXPECT_EQ(log.iconUrl, server.Url("/favicon.ico"));
  EXPECT_EQ(log.iconBytes, icon);

  wkeOnDownload(view, &OnDownload, &log);
  Eval(view, L"document.getElementById('a').click(); return 1");
  ASSERT_TRUE(WaitFor([&] { return !log.downloads.empty(); }));
  EXPECT_EQ(log.downloads[0], server.Url("/file.bin"));
  // A cancelled download must leave the page in place, so the title is still the one of the page
  // with the link.
  EXPECT_EQ(Eval(view, L"return document.title"), "files");
}

// ---- network jobs ------------------------------------------------------------

struct JobLog {
  // `begun` and `methods` grow together in OnBegin, so one index names the same request in both.
  std::vector<std::string> begun;
  // An entry reads "address|body", with the body as it was when the end routine got it.
  std::vector<std::string> ended;
  std::vector<std::string> responses;
  std::vector<int> methods;
  std::vector<std::string> mimes;
  // While this is empty a request for /moved goes through untouched.
  std::string redirectTo;
  // A view for OnBegin to destroy when /destroy is asked for; 0 turns that off.
  wkeWebView destroyInside = 0;
};

bool EndsWith(const std::string& text, const std::string& tail) {
  // The length is compared first, because for a text shorter than the tail the unsigned
  // subtraction would wrap around. The routines match addresses by their tails since the port in
  // front differs from server to server.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// One routine plays several parts, picked by the end of the address: it answers a request itself,
// hooks it, adds a header, sends the browser elsewhere or destroys the view. An address that
// matches none of them is logged and let through.
int WKE_CALL OnBegin(wkeWebView, void* p, const char* url, wkeNetJob job) {
  auto* log = static_cast<JobLog*>(p);
  const std::string address = url;
  log->begun.push_back(address);
  log->methods.push_back(wkeNetGetRequestMethod(job));
  if (EndsWith(address, "/answered.js")) {
    const std::string body = u8"window.answered = '自己';";
    // The body has non-ASCII text in UTF-8, so the charset is named here for the browser to decode
    // it correctly.
    wkeNetSetMIMEType(job, "application/javascript; charset=utf-8");
    wkeNetSetData(job, body.data(), static_cast<int>(body.size()));
  } else if (EndsWith(address, "/hooked.txt")) {
    // Hooking is what brings a request to OnEnd with its body. The other requests of the test pass
    // without it, as the count of one entry in `ended` shows.
    wkeNetHookRequest(job);
  } else if (EndsWith(address, "/headers")) {
    wkeNetSetHTTPHeaderField(job, L"X-Kelo", L"added", 0);
  } else if (EndsWith(address, "/moved") && !log->redirectTo.empty()) {
    // The answer is a small page whose script moves the browser on, so the redirect needs neither
    // the server nor an HTTP status.
    const std::string body = "<script>window.location.href='" + log->redirectTo + "'</script>";
    wkeNetSetData(job, body.data(), static_cast<int>(body.size()));
  } else if (EndsWith(address, "/destroy") && log->destroyInside) {
    wkeDestroyWebView(log->destroyInside);
  }
  return 0x5A5A5A00;  // false: only the low byte of the answer counts
}

void WKE_CALL OnEnd(wkeWebView, void* p, const char* url, wkeNetJob job, void* buf, int len) {
  auto* log = static_cast<JobLog*>(p);
  // The body is built from pointer and length, since it need not end in a zero or be free of
  // zeros.
  log->ended.push_back(std::string(url) + "|" + std::string(static_cast<const char*>(buf), static_cast<size_t>(len)));
  // The caller provides the string that receives the type and deletes it afterwards. It starts out
  // empty and is read before wkeDeleteString.
  const wkeString mime = wkeCreateStringW(L"", 0);
  wkeNetGetMIMEType(job, mime);
  log->mimes.push_back(Text(mime));
  wkeDeleteString(mime);
  const std::string body = "rewritten";
  // Data set at this point takes the place of the server's body: the log above has "original",
  // while the page's fetch gets "rewritten".
  wkeNetSetData(job, body.data(), static_cast<int>(body.size()));
}

int WKE_CALL OnResponse(wkeWebView, void* p, const char* url, wkeNetJob) {
  static_cast<JobLog*>(p)->responses.push_back(url);
  return 1;
}

TEST_F(EventsTest, RoutinesAnswerHookAndChangeRequests) {
  JobLog log;
  wkeOnLoadUrlBegin(view, &OnBegin, &log);
  wkeOnLoadUrlEnd(view, &OnEnd, &log);
  server.Serve("/hooked.txt", Page("text/plain", "original"));
  server.Serve("/headers", Page("text/plain", "ok"));
  server.Serve("/form", Page("text/plain", "posted"));
  server.Serve("/page", Page("text/html", "<script src='/answered.js'></script><p>page</p>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
  // The script ran while the page loaded, so its variable can be read at once.
  EXPECT_EQ(Eval(view, L"return window.answered"), u8"自己");
  EXPECT_EQ(server.Count("/answered.js"), 0) << "the routine's answer must not reach the server";

  // The fetch ends after this call has returned, so the script leaves the text in a window
  // variable, and the loop below asks for that variable until it is no longer undefined.
  Eval(view, L"fetch('/hooked.txt').then(r=>r.text()).then(t=>window.hooked=t); return 1");
  ASSERT_TRUE(WaitFor([&] { return Eval(view, L"return String(window.hooked)") != "undefined"; }));
  EXPECT_EQ(Eval(view, L"return window.hooked"), "rewritten");
  // The page, its script and this file had all passed OnBegin by now, but the end routine ran for
  // the hooked one alone.
  ASSERT_EQ(log.ended.size(), 1u);
  EXPECT_EQ(log.ended[0], server.Url("/hooked.txt") + "|original");
  EXPECT_EQ(log.mimes[0], "text/plain");

  Eval(view, L"fetch('/headers'); fetch('/form', {method: 'POST', body: 'a=1'}); return 1");
  ASSERT_TRUE(WaitFor([&] { return server.Count("/headers") == 1 && server.Count("/form") == 1; }));
  for (const auto& request : server.Requests()) {
    if (request.path == "/headers") {
      // The server's record is looked up by the lower-case name. If the header is missing the
      // expression gives "", which fails the comparison instead of throwing from at().
      EXPECT_EQ(request.headers.count("x-kelo") ? request.headers.at("x-kelo") : "", "added");
    }
    if (request.path == "/form") {
      EXPECT_EQ(request.method, "POST");
    }
  }
  // Five are certain: /page, /answered.js, /hooked.txt, /headers and /form. The test asks for at
  // least that many because a browser may send requests of its own.
  ASSERT_TRUE(WaitFor([&] { return log.begun.size() >= 5; }));
  for (size_t i = 0; i < log.begun.size(); ++i)
    EXPECT_EQ(log.methods[i], EndsWith(log.begun[i], "/form") ? kWkeRequestTypePost : kWkeRequestTypeGet)
        << log.begun[i];

  // A page set as data sends the browser on.
  server.Serve("/target", Page("text/html", "<title>arrived</title>"));
  // Set just before the load, since an empty value would let /moved go to the server, which has no
  // such page.
  log.redirectTo = server.Url("/target");
  wkeLoadURLW(view, Wide(server.Url("/moved")).c_str());
  EXPECT_TRUE(WaitFor([&] { return server.Count("/target") == 1; }));
  EXPECT_TRUE(WaitFor([&] { return Eval(view, L"return document.title") == "arrived"; }));
  EXPECT_EQ(server.Count("/moved"), 0);

  // Removing the routines lets requests through untouched.
  wkeOnLoadUrlBegin(view, nullptr, nullptr);
  wkeOnLoadUrlEnd(view, nullptr, nullptr);
  // Kept to show that a full page load afterwards adds nothing to the log.
  const size_t seen = log.begun.size();
  // Up to here the server had no such file. The text differs from the routine's, so the variable
  // tells who answered.
  server.Serve("/answered.js", Page("application/javascript", "window.answered = 'server';"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
  EXPECT_EQ(Eval(view, L"return window.answered"), "server");
  EXPECT_EQ(log.begun.size(), seen);
}

// A true answer blocks the request unless the routine answered it itself;
// a false one lets it go on.
int WKE_CALL BlockOrAnswer(wkeWebView, void* p, const char* url, wkeNetJob job) {
  // Logged before the decision, so the log also has the requests that are then blocked.
  static_cast<JobLog*>(p)->begun.push_back(url);
  const std::string address = url;
  if (EndsWith(address, "/own.js")) {
    const std::string body = "window.own = 'answered';";
    wkeNetSetData(job, body.data(), static_cast<int>(body.size()));
    // The same 1 as for a blocked request. Because data was set first, the page gets that data
    // instead of a failure.
    return 1;
  }
  if (EndsWith(address, "/allowed.js")) return 0x100;  // the low byte is the answer
  return EndsWith(address, "/blocked.js") || EndsWith(address, "/blocked.txt") ? 1 : 0;
}

TEST_F(EventsTest, ATrueRequestAnswerBlocksTheRequest) {
  JobLog log;
  wkeOnLoadUrlBegin(view, &BlockOrAnswer, &log);
  server.Serve("/blocked.js", Page("application/javascript", "window.blocked = 'loaded';"));
  server.Serve("/blocked.txt", Page("text/plain", "text"));
  server.Serve("/allowed.js", Page("application/javascript", "window.allowed = 'loaded';"));
  server.Serve("/page", Page("text/html",
                             "<script src='/blocked.js' onerror=\"window.blocked='failed'\"></script>"
                             "<script src='/allowed.js'></script><script src='/own.js'></script>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
  // A blocked script fires the element's error handler, which sets this text. Had the script
  // loaded, the variable would read 'loaded'.
  EXPECT_EQ(Eval(view, L"return window.blocked"), "failed");
  EXPECT_EQ(Eval(view, L"return window.allowed"), "loaded");
  EXPECT_EQ(Eval(view, L"return window.own"), "answered");
  // A blocked fetch has to reject its promise and not hang, so both outcomes set the variable, and
  // the wait ends early only on the right one.
  Eval(view, L"fetch('/blocked.txt').then(function(){window.fetched='yes'},function(){window.fetched='no'}); return 1");
  EXPECT_TRUE(WaitFor([&] { return Eval(view, L"return String(window.fetched)") == "no"; }));
  // The counts show that blocking happens before the network: neither blocked file was asked of
  // the server, while the allowed one was fetched once.
  EXPECT_EQ(server.Count("/blocked.js"), 0);
  EXPECT_EQ(server.Count("/blocked.txt"), 0);
  EXPECT_EQ(server.Count("/allowed.js"), 1);
}

int WKE_CALL ThrowingBegin(wkeWebView, void* param, const char*, wkeNetJob) {
  // Counted before the throw, so that the test can see that the routine was reached.
  ++*static_cast<int*>(param);
  throw std::runtime_error("the routine failed");
}

// A routine that throws is stopped at the engine's call: its request goes
// on as for a false answer, and the page and the engine keep working.
TEST_F(EventsTest, ARoutineThatThrowsLeavesTheRequestToGoOn) {
  // Two requests meet the routine, the page and its script, so at least 2 calls show that the
  // engine went on calling it after the first exception.
  int calls = 0;
  wkeOnLoadUrlBegin(view, &ThrowingBegin, &calls);
  server.Serve("/script.js", Page("application/javascript", "window.loaded = 'yes';"));
  server.Serve("/page", Page("text/html", "<script src='/script.js'></script>"));
  // The engine reports the exception's text on standard error. The load's result is kept in a
  // variable and asserted after the capture has ended, because an ASSERT in between would leave
  // the test with the capture still running.
  testing::internal::CaptureStderr();
  const bool loaded = LoadAndWait(view, server.Url("/page"));
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(loaded);
  EXPECT_GE(calls, 2);
  EXPECT_EQ(Eval(view, L"return window.loaded"), "yes");
  EXPECT_NE(said.find("the routine failed"), std::string::npos) << said;
}

TEST_F(EventsTest, ResponsesAreSeenAndBadJobsOrViewsBreakNothing) {
  JobLog log;
  wkeNetOnResponse(view, &OnResponse, &log);
  server.Serve("/page", Page("text/html", "<p>x</p>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
  EXPECT_TRUE(WaitFor([&] { return !log.responses.empty(); }));
  // The first response has to be that of the page itself, with its full address.
  EXPECT_EQ(log.responses[0], server.Url("/page"));
  wkeNetOnResponse(view, nullptr, nullptr);

  // Job calls outside a routine, or with made-up handles, do nothing.
  for (wkeNetJob bad : {wkeNetJob(0), wkeNetJob(1), wkeNetJob(999999)}) {
    wkeNetSetData(bad, "x", 1);
    wkeNetSetMIMEType(bad, "text/plain");
    wkeNetHookRequest(bad);
    wkeNetSetHTTPHeaderField(bad, L"a", L"b", 0);
    wkeNetGetMIMEType(bad, 0);
    EXPECT_EQ(wkeNetGetRequestMethod(bad), kWkeRequestTypeInvalidation);
  }

  // A routine that destroys its own view: the request still gets its answer,
  // and the engine goes on.
  const wkeWebView doomed = wkeCreateWebView();
  ASSERT_NE(doomed, 0u);
  // OnBegin destroys this view while it is still deciding on that view's request, so the engine
  // has to finish a request whose view is gone.
  log.destroyInside = doomed;
  wkeOnLoadUrlBegin(doomed, &OnBegin, &log);
  wkeLoadURLW(doomed, Wide(server.Url("/destroy")).c_str());
  // The handle of a destroyed view gives a null address, which is the sign that the routine has
  // run.
  ASSERT_TRUE(WaitFor([&] { return wkeGetURL(doomed) == nullptr; }));
  EXPECT_EQ(Eval(view, L"return 'still'"), "still");
  ASSERT_TRUE(LoadAndWait(view, server.Url("/page")));
}

// ---- cookies ------------------------------------------------------------------

std::string FileText(const std::wstring& path) {
  // Read in binary, so line ends stay as they are in the file and the checks for "\n" compare real
  // bytes. A file that cannot be opened gives "".
  std::ifstream file(path.c_str(), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteText(const std::wstring& path, const std::string& text) {
  // Replaces the whole content, so a jar prepared by a test holds just what the test wrote.
  std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
  file << text;
}

// Cookies in name order (the browser's order is its own).
std::string Sorted(const std::string& text) {
  // The text is cut at "; ", sorted and joined again. For "session=2; kept=1" the first cut is at
  // 9, the erase drops 11 characters, "kept=1" is left as the last piece, and the result is
  // "kept=1; session=2". An empty text stays empty.
  std::vector<std::string> pairs;
  std::string rest = text;
  for (size_t at; (at = rest.find("; ")) != std::string::npos; rest.erase(0, at + 2))
    pairs.push_back(rest.substr(0, at));
  if (!rest.empty()) pairs.push_back(rest);
  std::sort(pairs.begin(), pairs.end());
  std::string sorted;
  for (const auto& pair : pairs) sorted += (sorted.empty() ? "" : "; ") + pair;
  return sorted;
}

std::string CookieOf(wkeWebView view) {
  // A null answer, which the engine gives with cookies turned off, stays apart from "", a page
  // that has no cookies.
  const char* text = wkeGetCookie(view);
  return text ? Sorted(text) : "<null>";
}

// Run in a child process: reads the jar named by KELO_COOKIE_JAR and prints
// the cookies of the page at KELO_COOKIE_URL.
TEST(CookieChild, PrintsThePageCookiesFromTheJar) {
  // The parent test passes both values through the environment. If one is missing this is an
  // ordinary run, and the test is skipped before it starts an engine.
  const char* jar = std::getenv("KELO_COOKIE_JAR");
  const char* url = std::getenv("KELO_COOKIE_URL");
  if (!jar || !url) GTEST_SKIP() << "runs as a child of EventsTest.CookiesPersistInTheJarFile";
  wkeInitialize();
  const wkeWebView view = wkeCreateWebView();
  ASSERT_NE(view, 0u);
  // The jar is named before the page loads, so that its cookies are in the browser when the page
  // is asked for them.
  wkeSetCookieJarFullPath(view, Wide(jar).c_str());
  ASSERT_TRUE(LoadAndWait(view, url));
  std::printf("cookies=[%s]\n", CookieOf(view).c_str());
  std::fflush(stdout);
  wkeDestroyWebView(view);
  wkeFinalize();
}

TEST_F(EventsTest, CookiesPersistInTheJarFile) {
  testing_support::ScratchFolder scratch;
  const std::wstring folder(scratch.Path().begin(), scratch.Path().end());
  const std::wstring jar = folder + L"\\cookies.dat";
  server.Serve("/page", Page("text/html", "<p>cookies</p>"));
  const std::string url = server.Url("/page");
  wkeSetCookieJarFullPath(view, jar.c_str());  // missing: nothing to read, made on the first change
  ASSERT_TRUE(LoadAndWait(view, url));
  EXPECT_TRUE(wkeIsCookieEnabled(view) & 0xFF);
  wkeSetCookie(view, url.c_str(), "kept=1; expires=Wed, 21 Oct 2037 07:28:00 GMT");
  // The spaces around the equals sign are dropped, so this is stored as "session=2". The next call
  // has no equals sign and adds no cookie, which the exact comparison below confirms.
  wkeSetCookie(view, url.c_str(), "session = 2");
  wkeSetCookie(view, url.c_str(), "no value here");
  const std::string both = CookieOf(view);
  EXPECT_EQ(both, "kept=1; session=2");
  // The lengths are compared and not the texts, since the page may list the same cookies in
  // another order.
  EXPECT_EQ(Eval(view, L"return document.cookie").size(), both.size());
  EXPECT_EQ(Sorted(engine::WideToUtf8(wkeGetCookieW(view))), both);
  // A cookie's line ends in its expiry time, name and value, parted by tabs. A session cookie has
  // 0 as its time, while the exact time of a lasting one depends on the day of the run, so just
  // its first digit is looked for.
  const std::string file = FileText(jar);
  EXPECT_EQ(file.rfind("# Netscape HTTP Cookie File", 0), 0u) << file;
  // The browser caps a lifetime at 400 days; a lasting cookie keeps a time.
  EXPECT_NE(file.find("127.0.0.1\tFALSE\t/\tFALSE\t1"), std::string::npos) << file;
  EXPECT_NE(file.find("\tkept\t1\n"), std::string::npos) << file;
  EXPECT_NE(file.find("127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\t2\n"), std::string::npos) << file;

  // Another program reads them back from the file.
  SetEnvironmentVariableW(L"KELO_COOKIE_JAR", jar.c_str());
  SetEnvironmentVariableW(L"KELO_COOKIE_URL", Wide(url).c_str());
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const auto child =
      testing_support::RunProgram(L"\"" + std::wstring(self) + L"\" --gtest_filter=CookieChild.*", 120000);
  // Removed again, so that a child started later does not take them for its own.
  SetEnvironmentVariableW(L"KELO_COOKIE_JAR", nullptr);
  SetEnvironmentVariableW(L"KELO_COOKIE_URL", nullptr);
  EXPECT_TRUE(child.output.find("cookies=[kept=1; session=2]") != std::string::npos ||
              child.output.find("cookies=[session=2; kept=1]") != std::string::npos)
      << child.output;

  // Commands: session cookies go, all go, the file brings them back.
  wkePerformCookieCommand(view, wkeCookieCommandClearSessionCookies);
  // `kept` has an expiry date and so stays, while `session` has none and goes.
  EXPECT_EQ(CookieOf(view), "kept=1");
  wkePerformCookieCommand(view, wkeCookieCommandFlushCookiesToFile);
  // A copy of the file from before later=3. The first reload still finds that cookie, because
  // setting it wrote the file. After the copy is put back, a reload drops it, so reloading
  // replaces the browser's cookies and does not merely add to them.
  const std::string flushed = FileText(jar);
  wkeSetCookie(view, url.c_str(), "later=3");
  wkePerformCookieCommand(view, wkeCookieCommandReloadCookiesFromFile);
  EXPECT_EQ(CookieOf(view), "kept=1; later=3") << "the file was written after later=3 was set";
  WriteText(jar, flushed);
  wkePerformCookieCommand(view, wkeCookieCommandReloadCookiesFromFile);
  EXPECT_EQ(CookieOf(view), "kept=1");
  wkePerformCookieCommand(view, wkeCookieCommandClearAllCookies);
  EXPECT_EQ(CookieOf(view), "");
  // Clearing all the cookies reaches the file as well as the browser.
  EXPECT_EQ(FileText(jar).find("kept"), std::string::npos);

  // A corrupt file is read as nothing and never overwritten.
  const std::string corrupt = "this is not\ta cookie file\n";
  WriteText(jar, corrupt);
  // Naming the jar again makes the engine read it, this time with content it cannot understand.
  wkeSetCookieJarFullPath(view, jar.c_str());
  // The new cookie works in the browser, yet setting it, flushing and clearing must each leave the
  // file as it was, which the last comparison shows byte for byte.
  wkeSetCookie(view, url.c_str(), "fresh=4");
  EXPECT_EQ(CookieOf(view), "fresh=4");
  wkePerformCookieCommand(view, wkeCookieCommandFlushCookiesToFile);
  wkePerformCookieCommand(view, wkeCookieCommandClearAllCookies);
  EXPECT_EQ(FileText(jar), corrupt);

  // The folder form keeps cookies.dat in the folder.
  wkeSetCookieJarPath(view, (folder + L"\\jar").c_str());
  // The test has not created the folder "jar", so finding the file in it shows that the engine
  // makes the folder.
  wkeSetCookie(view, url.c_str(), "infolder=5");
  EXPECT_NE(FileText(folder + L"\\jar\\cookies.dat").find("infolder\t5"), std::string::npos);
  wkeSetCookieEnabled(view, 0);
  EXPECT_FALSE(wkeIsCookieEnabled(view) & 0xFF);
  EXPECT_EQ(wkeGetCookie(view), nullptr);
  // The engine outlives this test, so cookies are turned on again and the jar is detached from the
  // scratch folder.
  wkeSetCookieEnabled(view, 1);
  wkeSetCookieJarFullPath(view, nullptr);
}

// The browser drops its session cookies when its last page closes; the
// engine keeps them for the next view, and for the jar written at the end.
// A jar the browser only partly takes: the cookies it refuses stay in the
// file, the others reach the browser, and SameSite=None survives a reload.
TEST_F(EventsTest, TheJarKeepsWhatTheBrowserRefusesAndSameSite) {
  testing_support::ScratchFolder scratch;
  const std::wstring jar = Wide(scratch.File("cookies.dat"));
  server.Serve("/page", Page("text/html", "<p>cookies</p>"));
  const std::string url = server.Url("/page");
  // A cookie for a whole top-level domain: no browser takes it.
  const std::string refused = ".com\tTRUE\t/\tFALSE\t2000000000\tsuffix\t1\n";
  // The jar has three cookies: one the browser refuses, a plain one, and one with an attribute
  // line in front of it that applies to the cookie below. That last one is marked secure, as
  // browsers require of SameSite=None.
  WriteText(jar, "# Netscape HTTP Cookie File\n" + refused +
                     "127.0.0.1\tFALSE\t/\tFALSE\t2000000000\tplain\t2\n"
                     "#Kelo_Attributes\tSameSite=None\n"
                     "127.0.0.1\tFALSE\t/\tTRUE\t2000000000\tcross\t3\n");
  wkeSetCookieJarFullPath(view, jar.c_str());
  ASSERT_TRUE(LoadAndWait(view, url));
  // The others reach the browser (and a secure cookie reaches 127.0.0.1).
  const auto holds = [&](const std::string& pair) { return CookieOf(view).find(pair) != std::string::npos; };
  // Looked for one by one, because the text may hold them in either order.
  EXPECT_TRUE(holds("plain=2") && holds("cross=3")) << CookieOf(view);
  // The first round writes what came from the prepared file. The second writes what came from a
  // file the engine wrote itself, so a refused line or an attribute lost on the way through would
  // show there.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "written" : "written after a reload");
    wkePerformCookieCommand(view, wkeCookieCommandFlushCookiesToFile);
    const std::string file = FileText(jar);
    // The refused line is compared whole, expiry time included, since it never passed through the
    // browser. The others are compared by name and value, because the browser may shorten their
    // lifetime.
    EXPECT_NE(file.find(refused), std::string::npos) << file;
    EXPECT_NE(file.find("\tplain\t2\n"), std::string::npos) << file;
    EXPECT_NE(file.find("#Kelo_Attributes\tSameSite=None\n127.0.0.1\tFALSE\t/\tTRUE\t"), std::string::npos) << file;
    EXPECT_NE(file.find("\tcross\t3\n"), std::string::npos) << file;
    wkePerformCookieCommand(view, wkeCookieCommandReloadCookiesFromFile);
  }
  EXPECT_TRUE(holds("plain=2") && holds("cross=3")) << CookieOf(view);
  // Keeping the refused cookie in the file must not mean that it shows up in the page after a
  // reload.
  EXPECT_FALSE(holds("suffix=1"));
  wkePerformCookieCommand(view, wkeCookieCommandClearAllCookies);
  EXPECT_EQ(FileText(jar).find("suffix"), std::string::npos) << "cleared all: the refused ones too";
  wkeSetCookieJarFullPath(view, nullptr);
}

TEST_F(EventsTest, SessionCookiesOutliveTheLastView) {
  server.Serve("/page", Page("text/html", "<p>cookies</p>"));
  const std::string url = server.Url("/page");
  ASSERT_TRUE(LoadAndWait(view, url));
  wkePerformCookieCommand(view, wkeCookieCommandClearAllCookies);
  wkeSetCookie(view, url.c_str(), "session=2");
  ASSERT_EQ(CookieOf(view), "session=2");
  wkeDestroyWebView(view);
  Sleep(500);  // the browser has closed the page by now
  // Stored in the fixture's member, so that TearDown destroys this view and not the one already
  // gone.
  view = wkeCreateWebView();
  ASSERT_NE(view, 0u);
  ASSERT_TRUE(LoadAndWait(view, url));
  EXPECT_EQ(CookieOf(view), "session=2");
  // Leaves no session cookie behind for the tests that share the engine.
  wkePerformCookieCommand(view, wkeCookieCommandClearAllCookies);
}

TEST_F(EventsTest, CookiesAPageSetsReachTheJarFileAfterItsLoad) {
  testing_support::ScratchFolder scratch;
  const std::wstring jar = std::wstring(scratch.Path().begin(), scratch.Path().end()) + L"\\cookies.dat";
  testing_support::HttpResponse page = Page("text/html", "<script>document.cookie='scripted=7; max-age=3600'</script>");
  // The page sets one cookie by header and one by script, since the two reach the browser in
  // different ways. Both have a lifetime, so neither is a session cookie.
  page.headers.push_back({"Set-Cookie", "served=6; Max-Age=3600"});
  server.Serve("/sets", page);
  wkeSetCookieJarFullPath(view, jar.c_str());
  ASSERT_TRUE(LoadAndWait(view, server.Url("/sets")));
  // Neither wkeSetCookie, a command nor the end of the program wrote it.
  EXPECT_TRUE(testing_support::PumpMessagesUntil(
      [&] {
        // The file is read afresh at each look while messages are pumped, as the engine writes it
        // in its own time after the load. Both cookies have to be in the same reading.
        const std::string file = FileText(jar);
        return file.find("\tserved\t6\n") != std::string::npos && file.find("\tscripted\t7\n") != std::string::npos;
      },
      10000))
      << FileText(jar);
  wkeSetCookieJarFullPath(view, nullptr);
}

// ---- proxy ---------------------------------------------------------------------

// An HTTP proxy on 127.0.0.1 that wants the login kelo / pass ("a2VsbzpwYXNz"
// in Base64) and answers every request itself, counting them.
class TestProxy {
 public:
  TestProxy() {
    WSADATA data;
    // Winsock has to be up before the listening socket is made, and the socket has to exist before
    // the thread that accepts on it. ListenOnLoopback also fills in `port_`, so the port is known
    // once the constructor is done.
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = testing_support::ListenOnLoopback(port_);
    acceptor_ = std::thread([this] { Accept(); });
  }
  TestProxy(const TestProxy&) = delete;
  TestProxy& operator=(const TestProxy&) = delete;
  ~TestProxy() {
    // The order matters. The flag goes up first, closing the listener then wakes the waiting
    // accept, and after the join no thread can add to `workers_` any more, so the list can be
    // walked. WSACleanup comes after the last thread that uses a socket.
    stopping_ = true;
    closesocket(listener_);
    acceptor_.join();
    for (auto& worker : workers_) worker.join();
    WSACleanup();
  }
  int Port() const { return port_; }
  int Served() const { return served_; }
  int Pages() const { return pages_; }  // requests for /page
  int Challenged() const { return challenged_; }

 private:
  void Accept() {
    for (;;) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      // A closed listener makes accept fail, which is the normal way out. A client that was
      // accepted just as the flag went up is closed here, as no worker will own it.
      if (client == INVALID_SOCKET || stopping_) {
        if (client != INVALID_SOCKET) closesocket(client);
        return;
      }
      // The socket is captured by value and from here on belongs to its worker, which closes it.
      workers_.emplace_back([this, client] { Serve(client); });
    }
  }
  void Serve(SOCKET client) {
    // Bytes not yet used stay in this buffer between rounds, so a request head may arrive in
    // several pieces, and one read may bring more than one head.
    std::string buffer;
    char chunk[4096];
    for (;;) {
      const auto end = buffer.find("\r\n\r\n");
      if (end == std::string::npos) {
        const int n = recv(client, chunk, sizeof(chunk), 0);
        if (n <= 0) break;
        buffer.append(chunk, n);
        continue;
      }
      const std::string head = buffer.substr(0, end);
      // Drops the head and the four bytes of the blank line after it. What follows is taken as the
      // next head, so this proxy serves requests without a body.
      buffer.erase(0, end + 4);
      std::string answer;
      // A request without the right login gets a 407 with an empty body. The stated length of 0
      // tells the browser that the answer is over, so it can repeat the request with the login on
      // the same connection, which stays open.
      if (head.find("Proxy-Authorization: Basic a2VsbzpwYXNz") == std::string::npos) {
        ++challenged_;
        answer =
            "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"kelo\"\r\n"
            "Content-Length: 0\r\n\r\n";
      } else {
        ++served_;
        if (head.find("/page HTTP/") != std::string::npos) ++pages_;
        const std::string body = "<title>via proxy</title>";
        answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\n\r\n" + body;
      }
      send(client, answer.data(), static_cast<int>(answer.size()), 0);
    }
    closesocket(client);
  }

  SOCKET listener_;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  // Atomic because the workers count while the test reads.
  std::atomic<int> served_{0}, challenged_{0}, pages_{0};
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

wkeProxy ProxyRecord(int type, int port, const char* user, const char* password) {
  // The braces zero the whole record, so whatever is not set below is 0.
  wkeProxy record{};
  record.type = type;
  std::strcpy(record.hostname, "127.0.0.1");
  record.port = static_cast<uint16_t>(port);
  std::strcpy(record.username, user);
  std::strcpy(record.password, password);
  return record;
}

TEST_F(EventsTest, AViewBehindAProxyWithLoginWhileAnotherGoesDirect) {
  TestProxy proxy;
  server.Serve("/page", Page("text/html", "<title>direct</title>"));
  const std::string url = server.Url("/page");
  const wkeWebView proxied = wkeCreateWebView();
  ASSERT_NE(proxied, 0u);
  const wkeProxy record = ProxyRecord(WKE_PROXY_HTTP, proxy.Port(), "kelo", "pass");
  // Set before the view's first load, so that the load already goes through the proxy.
  wkeSetViewProxy(proxied, &record);
  ASSERT_TRUE(LoadAndWait(proxied, url));
  EXPECT_EQ(Eval(proxied, L"return document.title"), "via proxy");
  EXPECT_GE(proxy.Challenged(), 1) << "the proxy asked for the login";
  // Refused attempts are not counted here, so 1 means that the page was delivered once, after the
  // login.
  EXPECT_EQ(proxy.Pages(), 1);
  // The address is the real server's, but this proxy answers by itself. A count of 0 with the
  // title "via proxy" shows that the view did not go there directly.
  EXPECT_EQ(server.Count("/page"), 0);

  ASSERT_TRUE(LoadAndWait(view, url));
  EXPECT_EQ(Eval(view, L"return document.title"), "direct");
  EXPECT_EQ(server.Count("/page"), 1);
  EXPECT_EQ(proxy.Pages(), 1) << "the other view goes direct";

  // A wrong login is refused, not retried for ever; back to direct works.
  const wkeProxy wrong = ProxyRecord(WKE_PROXY_HTTP, proxy.Port(), "kelo", "wrong");
  wkeSetViewProxy(proxied, &wrong);
  // Being true here means that the load came to an end, not that it succeeded, so the title has to
  // show that the wrong login got nothing from the proxy.
  ASSERT_TRUE(LoadAndWait(proxied, url));
  EXPECT_NE(Eval(proxied, L"return document.title"), "via proxy");
  // A record of zeros takes the proxy off the view again.
  const wkeProxy none{};
  wkeSetViewProxy(proxied, &none);
  ASSERT_TRUE(LoadAndWait(proxied, url));
  EXPECT_EQ(Eval(proxied, L"return document.title"), "direct");

  // An unreachable proxy: the load fails in bounded time.
  const wkeProxy dead = ProxyRecord(WKE_PROXY_SOCKS5, ClosedPort(), "", "");
  wkeSetViewProxy(proxied, &dead);
  ASSERT_TRUE(LoadAndWait(proxied, url));
  // The load ended and counts as failed: the view did not fall back to going direct.
  EXPECT_TRUE(wkeIsLoadingFailed(proxied) & 0xFF);
  wkeDestroyWebView(proxied);
}

// A SOCKS5 proxy that demands a login (user "kelo", password "pass") and
// carries CONNECTs to 127.0.0.1 only; it counts logins and relayed
// connections. Written here from the RFCs, apart from the engine's code.
class TestSocksProxy {
 public:
  TestSocksProxy() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = testing_support::ListenOnLoopback(port_);
    acceptor_ = std::thread([this] { Accept(); });
  }
  TestSocksProxy(const TestSocksProxy&) = delete;
  TestSocksProxy& operator=(const TestSocksProxy&) = delete;
  ~TestSocksProxy() {
    // As in the proxy above, the flag and the closed listener end the accepting thread first, so
    // no further client is added. The workers may still be waiting on open connections, which are
    // therefore shut down before they are joined.
    stopping_ = true;
    closesocket(listener_);
    acceptor_.join();
    {
      // The lock is given up before the joins below, because a worker needs it in Close and would
      // otherwise wait for ever. The sockets are shut down and not closed, since their workers
      // still own and close them.
      std::lock_guard<std::mutex> lock(mutex_);
      for (SOCKET s : open_) shutdown(s, SD_BOTH);  // ends the workers' reads
    }
    for (auto& worker : workers_) worker.join();
    WSACleanup();
  }
  int Port() const { return port_; }
  int LoginsAccepted() const { return loginsAccepted_; }
  int LoginsRefused() const { return loginsRefused_; }
  int Relayed() const { return relayed_; }
  int LastDestinationPort() const { return lastPort_; }

 private:
  void Accept() {
    for (;;) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET || stopping_) {
        if (client != INVALID_SOCKET) closesocket(client);
        return;
      }
      // Entered in the list before its worker starts, so the worker's Close is sure to find it.
      Track(client);
      workers_.emplace_back([this, client] {
        // Handshake gives a connected target or none. The worker closes the client either way, and
        // the target once the piping has ended.
        SOCKET target = Handshake(client);
        if (target != INVALID_SOCKET) {
          Pipe(client, target);
          Close(target);
        }
        Close(client);
      });
    }
  }
  void Track(SOCKET s) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_.push_back(s);
  }
  void Close(SOCKET s) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The socket must have been passed to Track before. It leaves the list before it is closed,
      // because Windows may give the same number to a new socket, which the destructor would then
      // shut down by mistake.
      open_.erase(std::find(open_.begin(), open_.end(), s));
    }
    closesocket(s);
  }
  static bool ReadExactly(SOCKET s, std::string& out, int count) {
    // One recv may bring fewer bytes than asked for, so the loop fills `out` piece by piece: 4
    // bytes may come as 1 and 3. It gives false if the connection ends or fails before that. A
    // count of 0 is true at once, with `out` empty.
    out.assign(count, '\0');
    for (int got = 0; got < count;) {
      const int n = recv(s, &out[got], count - got, 0);
      if (n <= 0) return false;
      got += n;
    }
    return true;
  }
  // Goes through unsigned char so that bytes from 0x80 up do not turn negative: 0xFF is 255 and
  // not -1. Lengths and port numbers depend on it.
  static int Byte(const std::string& bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }
  static void Send(SOCKET s, const std::string& bytes) { send(s, bytes.data(), static_cast<int>(bytes.size()), 0); }

  // Greeting, login, CONNECT; the socket to the destination, or none.
  SOCKET Handshake(SOCKET client) {
    std::string head, methods, field;
    // The reads in this condition take bytes off the connection, so their order is the order of
    // the fields. A greeting 05 02 00 02 reads as version 5, two methods, then the methods 0 and
    // 2. Method 2 is login by user and password; a client that does not offer it is turned away
    // with FF.
    if (!ReadExactly(client, head, 2) || Byte(head, 0) != 5 || !ReadExactly(client, methods, Byte(head, 1)) ||
        methods.find('\x02') == std::string::npos) {
      Send(client, std::string("\x05\xFF", 2));
      return INVALID_SOCKET;
    }
    Send(client, std::string("\x05\x02", 2));
    std::string user, password;
    // The login has a version number of its own, 1, and then two texts with a length byte before
    // each: 01, 04 "kelo", 04 "pass".
    if (!ReadExactly(client, head, 2) || Byte(head, 0) != 1 || !ReadExactly(client, user, Byte(head, 1)) ||
        !ReadExactly(client, field, 1) || !ReadExactly(client, password, Byte(field, 0)))
      return INVALID_SOCKET;
    if (user != "kelo" || password != "pass") {
      ++loginsRefused_;
      // A status other than 0 refuses the login. Counting comes before the answer, so the count is
      // up by the time the client learns of it.
      Send(client, std::string("\x01\x01", 2));
      return INVALID_SOCKET;
    }
    ++loginsAccepted_;
    Send(client, std::string("\x01\x00", 2));
    std::string host, port;
    // Version 5 and command 1, a CONNECT, are required; other commands end the connection without
    // a reply.
    if (!ReadExactly(client, head, 4) || Byte(head, 0) != 5 || Byte(head, 1) != 1) return INVALID_SOCKET;
    if (Byte(head, 3) == 1) {
      if (!ReadExactly(client, field, 4)) return INVALID_SOCKET;
      // An address of type 1 comes as four bytes and is turned into dotted text, so that the check
      // below can compare it as it compares a name. Type 3 is a name with a length byte before it;
      // other types end the handshake.
      host = std::to_string(Byte(field, 0)) + "." + std::to_string(Byte(field, 1)) + "." +
             std::to_string(Byte(field, 2)) + "." + std::to_string(Byte(field, 3));
    } else if (Byte(head, 3) != 3 || !ReadExactly(client, field, 1) || !ReadExactly(client, host, Byte(field, 0))) {
      return INVALID_SOCKET;
    }
    if (!ReadExactly(client, port, 2)) return INVALID_SOCKET;
    const std::string reply = std::string("\x05\x00\x00\x01\x7F\x00\x00\x01", 8) + port;
    // The high byte comes first: 1F 90 gives 0x1F00 + 0x90, which is 8080. It is stored before the
    // host is checked, so it is also set for a destination that is refused.
    lastPort_ = Byte(port, 0) << 8 | Byte(port, 1);
    // Both spellings of this machine are let through, and anything else is refused before a socket
    // is made.
    if (host != "127.0.0.1" && host != "localhost") {
      Send(client, std::string("\x05\x02\x00\x01\x00\x00\x00\x00\x00\x00", 10));
      return INVALID_SOCKET;
    }
    SOCKET target = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Tracked before it connects, so from here on it has to be closed through Close, as the
    // failure branch does.
    Track(target);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(lastPort_));
    if (connect(target, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      Send(client, std::string("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10));
      Close(target);
      return INVALID_SOCKET;
    }
    // Counted before the reply is sent. No page can come through before that reply, so a test that
    // has its page also sees the new count.
    ++relayed_;
    Send(client, reply);
    return target;
  }
  static void Pipe(SOCKET a, SOCKET b) {
    char chunk[16384];
    for (;;) {
      // select overwrites the set with the sockets that are ready, so it is built anew in each
      // round.
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(a, &readable);
      FD_SET(b, &readable);
      // Waits without a time limit. It wakes when one side sends or closes, or when the destructor
      // shuts the sockets down. Winsock ignores the first argument.
      if (select(0, &readable, nullptr, nullptr, nullptr) <= 0) return;
      for (SOCKET from : {a, b}) {
        if (!FD_ISSET(from, &readable)) continue;
        const int n = recv(from, chunk, sizeof(chunk), 0);
        // As soon as one side ends the whole tunnel ends, and the worker then closes both sockets.
        if (n <= 0) return;
        Send(from == a ? b : a, std::string(chunk, n));
      }
    }
  }

  SOCKET listener_;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> loginsAccepted_{0}, loginsRefused_{0}, relayed_{0}, lastPort_{0};
  // Guards `open_` alone. `workers_` needs no lock: the accepting thread fills it, and the
  // destructor reads it after that thread has been joined.
  std::mutex mutex_;
  std::vector<SOCKET> open_;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

TEST_F(EventsTest, ASocks5ProxyWithLoginIsReachedThroughTheEnginesRelay) {
  TestSocksProxy proxy;
  server.Serve("/page", Page("text/html", "<title>through socks</title>"));
  const std::string url = server.Url("/page");
  const wkeWebView proxied = wkeCreateWebView();
  ASSERT_NE(proxied, 0u);

  // Both SOCKS5 types log in; the page comes from the server through the proxy.
  int pages = 0;
  for (int type : {WKE_PROXY_SOCKS5, WKE_PROXY_SOCKS5HOSTNAME}) {
    SCOPED_TRACE(type);
    // The connection count has to rise for each type, since a total above 0 could come from the
    // first round alone.
    const int relayedBefore = proxy.Relayed();
    const wkeProxy record = ProxyRecord(type, proxy.Port(), "kelo", "pass");
    wkeSetViewProxy(proxied, &record);
    ASSERT_TRUE(LoadAndWait(proxied, url));
    EXPECT_FALSE(wkeIsLoadingFailed(proxied) & 0xFF);
    EXPECT_EQ(Eval(proxied, L"return document.title"), "through socks");
    EXPECT_GT(proxy.Relayed(), relayedBefore);
    // The proxy was asked for the real server's port, so it saw the page's true destination.
    EXPECT_EQ(proxy.LastDestinationPort(), server.Port());
    EXPECT_EQ(server.Count("/page"), ++pages);
  }
  EXPECT_EQ(proxy.LoginsRefused(), 0);

  // Another view goes direct: the proxy sees nothing of it.
  const int relayed = proxy.Relayed(), logins = proxy.LoginsAccepted();
  ASSERT_TRUE(LoadAndWait(view, url));
  // The server gives the same title on both ways, so the title cannot tell them apart. The proxy's
  // unchanged counts below show that this load went direct.
  EXPECT_EQ(Eval(view, L"return document.title"), "through socks");
  EXPECT_EQ(server.Count("/page"), ++pages);
  EXPECT_EQ(proxy.Relayed(), relayed);
  EXPECT_EQ(proxy.LoginsAccepted(), logins);

  // A refused login and an unreachable proxy: the load fails, in bounded
  // time, and nothing reaches the server.
  struct Failing {
    const char* what;
    int port;
    const char* password;
  } failing[] = {{"wrong password", proxy.Port(), "wrong"}, {"nothing listens", ClosedPort(), "pass"}};
  // The two failures happen at different points: the first proxy answers and refuses the login,
  // the second cannot be reached at all.
  for (const Failing& f : failing) {
    SCOPED_TRACE(f.what);
    const wkeProxy record = ProxyRecord(WKE_PROXY_SOCKS5, f.port, "kelo", f.password);
    wkeSetViewProxy(proxied, &record);
    ASSERT_TRUE(LoadAndWait(proxied, url));
    EXPECT_TRUE(wkeIsLoadingFailed(proxied) & 0xFF);
    EXPECT_NE(Eval(proxied, L"return document.title"), "through socks");
    // `pages` is not raised here, so the server must not have been asked once more, neither
    // through the proxy nor directly.
    EXPECT_EQ(server.Count("/page"), pages);
  }
  // At least 1, as a browser may try a connection more than once. The relayed count stays the
  // same, because a refused login returns before the proxy connects anywhere.
  EXPECT_GE(proxy.LoginsRefused(), 1);
  EXPECT_EQ(proxy.Relayed(), relayed);
  wkeDestroyWebView(proxied);
}

// ---- failed loads -----------------------------------------------------------

// A load that failed stays failed once the browser shows its error page in
// its place: one finish call, with the reason, and the load completed. An
// HTTP error page is a page that loaded.
TEST_F(EventsTest, AFailedLoadStaysFailedWhileTheErrorPageShows) {
  server.Serve("/missing", [] {
    // The lambda is called on the spot, so that the page can be given a status of 404 before it is
    // served.
    HttpResponse response = Page("text/html", "<title>gone</title><p>not here</p>");
    response.status = 404;
    return response;
  }());
  struct Case {
    const char* what;
    std::string url;
    std::string reason;  // empty: the load succeeds
  };
  // The cases fail at different stages: at the connection, at the name lookup (names under
  // .invalid are reserved and do not resolve), and in the browser itself, which refuses port 6000
  // before connecting. The last one gets an HTTP error and still counts as loaded.
  const Case cases[] = {
      {"a port nothing listens on", RefusedUrl(), "net::ERR_CONNECTION_REFUSED"},
      {"a name no one knows", "http://nowhere.invalid/", "net::ERR_NAME_NOT_RESOLVED"},
      {"a port browsers keep closed", "http://127.0.0.1:6000/", "net::ERR_UNSAFE_PORT"},
      {"a page the server does not have", server.Url("/missing"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new view, loading at once, as a program's first load: its blank
    // first document may still be on its way.
    const wkeWebView fresh = wkeCreateWebView();
    ASSERT_NE(fresh, 0u);
    PageLog log;
    wkeOnLoadingFinish(fresh, &OnFinish, &log);
    wkeLoadURLW(fresh, Wide(c.url).c_str());
    ASSERT_TRUE(WaitFor([&] { return !log.finished.empty(); }));
    // The page shown in the end, and every event before it, is taken in.
    const std::string shown = c.reason.empty() ? "http:" : "chrome-error:";
    // The script returns protocol and state in one text, such as "chrome-error:complete", so the
    // wait ends only when the right document is shown and fully loaded.
    ASSERT_TRUE(
        WaitFor([&] { return Eval(fresh, L"return location.protocol+document.readyState") == shown + "complete"; }));
    // One more round trip to the page, so that events sent before its answer have been handled
    // when the log is compared.
    EXPECT_EQ(Eval(fresh, L"return 1"), "1");
    const bool failed = !c.reason.empty();
    EXPECT_EQ(log.finished, std::vector<std::string>{(failed ? "1|" : "0|") + c.url + "|" + c.reason});
    EXPECT_EQ(wkeIsLoadingFailed(fresh) & 0xFF, failed ? 1 : 0);
    EXPECT_EQ(wkeIsLoadingSucceeded(fresh) & 0xFF, failed ? 0 : 1);
    // Completed is 1 for failed and successful loads alike; the two checks above tell them apart.
    EXPECT_EQ(wkeIsLoadingCompleted(fresh) & 0xFF, 1);
    const char* reason = wkeGetLoadingFailReason(fresh);
    // A load that succeeded has to give an empty reason. A null would read as "<null>" and fail.
    EXPECT_EQ(reason ? reason : "<null>", c.reason);
    wkeDestroyWebView(fresh);
  }
}

// ---- messages over the limit -------------------------------------------------

// The engine started with a message limit of 1 MiB (the product's is
// 64 MiB), so a script's answer can go over it.
class MessageLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The limit has to be in the environment when the engine starts, which is why this suite
    // starts an engine for itself and does not use the one of EventsTest.
    _putenv_s("KELO_ENGINE_MESSAGE_LIMIT", "1048576");
    wkeInitialize();
    // Taken back right after the start and before the first ASSERT, so that a failure here does
    // not leave a later engine with the small limit.
    _putenv_s("KELO_ENGINE_MESSAGE_LIMIT", "");
    ASSERT_TRUE(wkeIsInitialize() & 0xFF) << "the engine did not start";
    view = wkeCreateWebView();
    ASSERT_NE(view, 0u);
  }
  void TearDown() override { wkeFinalize(); }

  wkeWebView view = 0;
};

void WKE_CALL OnLimitTitle(wkeWebView, void* p, wkeString title) {
  // Here `p` is the list of titles itself, without a log struct around it.
  static_cast<std::vector<std::string>*>(p)->push_back(Text(title));
}

TEST_F(MessageLimitTest, AnAnswerOverTheLimitFailsItsCallAndTheConnectionGoesOn) {
  std::vector<std::string> titles;
  wkeOnTitleChanged(view, &OnLimitTitle, &titles);
  wkeLoadHTMLW(view, L"<title>limit</title><p>limit</p>");
  const DWORD start = GetTickCount();
  // Two million characters are about twice the limit of 1048576, so the answer cannot come
  // through, and the failed call reads as "undefined".
  EXPECT_EQ(Eval(view, L"return 'z'.repeat(2 * 1024 * 1024)"), "undefined");
  EXPECT_LT(GetTickCount() - start, 5000u) << "the call failed at once, not after its time-out";
  // The string is built in the page but just its length is sent, so this answer is small and shows
  // that the connection is still in use.
  EXPECT_EQ(Eval(view, L"return 'z'.repeat(1000).length"), "1000") << "the next call works";
  Eval(view, L"document.title = 'after'; return 1");
  // Events travel apart from answers, so they are tried as well after the message that was too
  // large.
  EXPECT_TRUE(WaitFor([&] { return !titles.empty() && titles.back() == "after"; })) << "events arrive";
}

}  // namespace
