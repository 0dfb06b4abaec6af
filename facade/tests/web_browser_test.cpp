// WebBrowser on the real engine: a run directory of its own (a copy of
// node.dll, the default cookie folders), a real window, pages served on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "facade/web_browser.h"
#include "tests/support/http_server.h"
#include "tests/support/test_paths.h"
#include "webview/engine_library.h"
#include "webview/tests/engine_fixture.h"
#include "webview/text_conversions.h"

namespace facade {
namespace {

using testing_support::HttpServer;
using testing_support::Page;
using testing_support::ScratchFolder;
using webview::testing::PumpUntil;
using webview::testing::TestWindow;

// True for a folder as well as a file, since only the existence of attributes is asked for.
bool FileExists(const std::string& path) {
  return GetFileAttributesW(webview::TextToWideString(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A run directory as a user's has it: node.dll beside the program's files.
class RunFolder {
 public:
  // The member folder_ exists before this body runs, so its path can be used as the target. The
  // last argument, TRUE, refuses to replace an existing file.
  RunFolder() {
    CopyFileW(webview::TextToWideString(testing_support::RunDirectory() + "\\node.dll").c_str(),
              webview::TextToWideString(folder_.File("node.dll")).c_str(), TRUE);
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  ScratchFolder folder_;
};

// One browser for the suite, started as the browser window starts it
// (everything empty or 0); tests start it again with their own values.
class WebBrowserTest : public ::testing::Test {
 protected:
  // Runs once before the first test. The browser takes the run folder's path and the host, and
  // Start needs the window, so those come first. Both texts are emptied because empty is what asks
  // Start for its defaults, which it writes back.
  static void SetUpTestSuite() {
    run_ = new RunFolder;
    window_ = new TestWindow(40, 30, 640, 480);
    host_ = new webview::WebViewHost;
    browser_ = new WebBrowser(*host_, run_->Path());
    server_ = new HttpServer;
    storage_.clear();
    userAgent_.clear();
    browser_->Start(window_->get(), "", "", storage_, userAgent_, false, false);
  }
  // The browser goes first, while the host and the window its view uses still exist. The run
  // folder goes last, since the default cookie folder lies in it and the engine writes its cookie
  // file when it stops.
  static void TearDownTestSuite() {
    delete browser_;  // started the view: destroys it and stops the engine
    delete server_;
    delete host_;
    delete window_;
    delete run_;
  }
  // Without a view no test here can work, so each one fails at this point and not somewhere inside
  // the engine.
  void SetUp() override { ASSERT_NE(browser_->view, 0u); }

  // Starts again on the existing view with the suite's defaults.
  static void StartDefault() {
    // Local texts, so that storage_ and userAgent_ keep what the suite's first Start wrote; the
    // test of the defaults reads them.
    std::string storage, agent;
    browser_->Start(window_->get(), "", "", storage, agent, false, false);
  }
  static bool Load(const std::string& path) {
    browser_->LoadUrl(server_->Url(path));
    // The address is compared too: just after LoadUrl the old page can still be ready and
    // complete, and those two answers alone would end the wait too early.
    return PumpUntil([&] {
      return browser_->GetUrl() == server_->Url(path) && browser_->IsDocumentReady() && browser_->IsLoadingCompleted();
    });
  }
  // The script runs as a function body, so it must use return to give an answer, and the answer
  // comes back as text: a count of six is "6".
  static std::string Eval(const std::string& script) { return browser_->EvaluateScript(script); }

  // Static because GoogleTest makes a new fixture object for each test, while engine, view and
  // server are to last for the whole suite.
  static RunFolder* run_;
  static TestWindow* window_;
  static webview::WebViewHost* host_;
  static WebBrowser* browser_;
  static HttpServer* server_;
  static std::string storage_, userAgent_;
};

RunFolder* WebBrowserTest::run_;
TestWindow* WebBrowserTest::window_;
webview::WebViewHost* WebBrowserTest::host_;
WebBrowser* WebBrowserTest::browser_;
HttpServer* WebBrowserTest::server_;
std::string WebBrowserTest::storage_, WebBrowserTest::userAgent_;

// The wait for the navigation an action starts ends with a new document in
// place, not with the old one that is still ready when the action returns.
TEST_F(WebBrowserTest, WaitForNavigationEndsOnlyWithANewDocument) {
  server_->Serve("/nav-a", Page("text/html", "<title>A</title><a id='go' href='/nav-b'>next</a>"));
  server_->Serve("/nav-b", Page("text/html", "<title>B</title><p>next page</p>"));
  ASSERT_TRUE(Load("/nav-a"));
  struct Case {
    const char* what;
    const char* script;  // run as the action
    bool navigates;
    const char* title;  // the page's title after the wait
  };
  // The order counts. The first case moves from A to B and the other two start from there, so both
  // expect the title B without a new document.
  const Case cases[] = {
      {"a click on a link", "setTimeout(function(){document.getElementById('go').click()}, 50); return 1", true, "B"},
      {"a move within the document", "history.pushState({}, '', '/nav-b#moved'); return 1", false, "B"},
      {"nothing", "return 1", false, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case without navigation has to run out its whole timeout before it gives false, hence 700
    // ms there against 15 seconds for a real page.
    EXPECT_EQ(browser_->WaitForNavigation([&] { Eval(c.script); }, c.navigates ? 15000 : 700), c.navigates);
    EXPECT_EQ(Eval("return document.title"), c.title);
  }
  // A load that fails ends the wait too; the load says it failed.
  EXPECT_TRUE(browser_->WaitForNavigation([&] { browser_->LoadUrl("http://127.0.0.1:6000/"); }, 15000));
  EXPECT_TRUE(browser_->IsLoadingFailed());
  // Port 6000 is on the browser's list of blocked ports, so the load fails without a connection
  // and with this fixed reason. No answer arrived, which is why the status is 0.
  EXPECT_EQ(browser_->GetLoadFailReason(), "net::ERR_UNSAFE_PORT");
  EXPECT_EQ(browser_->GetHttpStatus(), 0);
  // A good load after the failed one must clear the old reason and bring a status again.
  EXPECT_TRUE(browser_->WaitForNavigation([&] { browser_->LoadUrl(server_->Url("/nav-a")); }, 15000));
  EXPECT_EQ(browser_->GetHttpStatus(), 200);
  EXPECT_EQ(browser_->GetLoadFailReason(), "");
}

// Typed text and clicks come through the engine's input: the page's input,
// change and click handlers see trusted events.
TEST_F(WebBrowserTest, TypedTextAndClicksAreTrustedInput) {
  // The listeners sit on the document in the capture phase and note event name, target id and
  // isTrusted. The second button has a margin of 900 pixels in a window 480 high, so it starts
  // outside the visible part.
  server_->Serve("/typing", Page("text/html; charset=utf-8",
                                 u8"<input id='name'><button id='other' style='margin-top:900px'>other</button>"
                                 u8"<script>window.seen = [];"
                                 u8"['input', 'change', 'click'].forEach(function(n){"
                                 u8"document.addEventListener(n, function(e){"
                                 u8"seen.push(n + ' ' + e.target.id + ' ' + e.isTrusted)}, true)})</script>"));
  ASSERT_TRUE(Load("/typing"));
  EXPECT_TRUE(browser_->TypeIntoElement("#name", "ab中"));
  EXPECT_TRUE(browser_->ClickElement("button#other"));  // below the fold: scrolled to first
  // Six events: one click that puts the focus into the field, three inputs for the three
  // characters of the text, one change and one click on the button.
  ASSERT_TRUE(PumpUntil([&] { return Eval("return seen.length") == "6"; })) << Eval("return seen.join('|')");
  // The change event stands just before the last click because the field reports it when it loses
  // the focus to the button.
  EXPECT_EQ(Eval("return seen.join('|')"),
            "click name true|input name true|input name true|input name true|change name true|click other true");
  EXPECT_EQ(Eval("return document.getElementById('name').value"), "ab中");
  EXPECT_FALSE(browser_->ClickElement("#nowhere"));
  EXPECT_FALSE(browser_->TypeIntoElement("#nowhere", "x"));
  // If the quote were not escaped, this text would close the string in the page script and run the
  // throw. Escaped, it is a selector that finds nothing, so the answer is false.
  EXPECT_FALSE(browser_->ClickElement("#name'); throw 1; ('")) << "the selector stays a text";
}

// The selector family finds, counts, waits for, sets and reads elements by
// CSS selector; a selector or text with quotes stays a text.
TEST_F(WebBrowserTest, TheSelectorFamily) {
  server_->Serve("/selectors", Page("text/html",
                                    "<ul><li class=i>one</li><li class=i data-k=\"v'1\">two</li></ul>"
                                    "<input id=box><script>window.changes = 0;"
                                    "box.addEventListener('change', function(){ changes++ })</script>"));
  ASSERT_TRUE(Load("/selectors"));
  struct Count {
    const char* selector;
    int count;
  } counts[] = {{"li.i", 2}, {"ul > li:nth-child(2)", 1}, {"#none", 0}, {"li[", 0}, {"li'); throw 1; ('", 0}};
  // The last two selectors are ones the page rejects; the script catches the exception and answers
  // 0, so a malformed selector looks the same as one without a match.
  for (const Count& c : counts) {
    EXPECT_EQ(browser_->CountElements(c.selector), c.count) << c.selector;
    EXPECT_EQ(browser_->ElementExists(c.selector), c.count > 0) << c.selector;
  }
  // Two items match, and the first one in document order is read.
  EXPECT_EQ(browser_->GetTextBySelector("li.i"), "one");
  EXPECT_EQ(browser_->GetTextBySelector("#none"), "undefined");
  EXPECT_EQ(browser_->GetAttributeBySelector("li[data-k]", "data-k"), "v'1");
  // Only the first match is asked. It has no data-k, so the answer is "undefined" although the
  // second item has one.
  EXPECT_EQ(browser_->GetAttributeBySelector("li.i", "data-k"), "undefined");
  EXPECT_TRUE(browser_->SetValueBySelector("#box", "it's \\ \"中\""));
  EXPECT_EQ(Eval("return box.value"), "it's \\ \"中\"");
  // Setting a value from script raises no event by itself; the single change comes from the one
  // that SetValueBySelector dispatches.
  EXPECT_EQ(Eval("return changes"), "1");
  EXPECT_FALSE(browser_->SetValueBySelector("#none", "x"));
  EXPECT_FALSE(browser_->WaitForSelector("#late", 300));
  // The script returns before the element exists, so the next wait has to look repeatedly to find
  // it.
  Eval("setTimeout(function(){ document.body.appendChild(document.createElement('p')).id = 'late' }, 100); return 1");
  EXPECT_TRUE(browser_->WaitForSelector("#late", 15000));
}

// Checks what the suite's first Start left behind. It relies on the tests that start the browser
// with other values calling StartDefault before they end.
TEST_F(WebBrowserTest, ADefaultStartUsesTheBrowsersDefaults) {
  const std::string folder = run_->Path() + "\\LocalStorage\\";
  EXPECT_EQ(browser_->view, host_->GetView());
  EXPECT_EQ(browser_->GetView(), browser_->view);
  EXPECT_EQ(browser_->GetHostWindow(), window_->get());
  EXPECT_EQ(browser_->cookieDir, folder);
  EXPECT_EQ(browser_->GetCookieFilePath(), folder + "cookies.dat");
  EXPECT_EQ(userAgent_, kDefaultUserAgent) << "written back into the caller's text";
  EXPECT_EQ(storage_, folder) << "written back into the caller's text";
  EXPECT_TRUE(browser_->EngineFileExists());

  server_->Serve("/plain", Page("text/html", "<title>plain</title>"));
  ASSERT_TRUE(Load("/plain"));
  EXPECT_EQ(Eval("return navigator.userAgent"), kDefaultUserAgent);
  EXPECT_EQ(Eval("return navigator.platform"), "Linux");
  const auto requests = server_->Requests();
  ASSERT_FALSE(requests.empty());
  // The same agent is checked twice, in the page's navigator and in the header the server
  // received. Header names are looked up in lower case.
  EXPECT_EQ(requests.back().headers.at("user-agent"), kDefaultUserAgent);
}

TEST_F(WebBrowserTest, ASecondStartKeepsTheViewAndUsesGivenValuesAsTheyStand) {
  ScratchFolder jar;
  const wkeWebView before = browser_->view;
  const std::string cookieFolder = jar.Path();  // no trailing backslash: used as it stands
  std::string storage = jar.Path() + "\\storage\\";
  std::string agent = "KeloTest/1.0 (测试)";
  // Taken before Start, so that the check below sees only this Start's call and not those of
  // earlier tests.
  const std::size_t storageCalls = webview::node::wkeSetLocalStorageFullPath.CallCount();
  server_->Serve("/given", Page("text/html", "<title>given</title>"));
  // Neither text is empty now, so Start must use both as given and leave them unchanged for the
  // caller.
  browser_->Start(window_->get(), server_->Url("/given"), cookieFolder, storage, agent, false, false);
  EXPECT_EQ(browser_->view, before) << "the existing view is kept";
  EXPECT_EQ(host_->GetView(), before);
  EXPECT_EQ(agent, "KeloTest/1.0 (测试)");
  EXPECT_EQ(storage, jar.Path() + "\\storage\\");
  EXPECT_EQ(browser_->cookieDir, cookieFolder);
  // Folder and file name are simply joined: a folder "C:\jar" without its backslash gives
  // "C:\jarcookies.dat". Callers who want a file inside the folder must pass the trailing
  // backslash.
  EXPECT_EQ(browser_->GetCookieFilePath(), cookieFolder + "cookies.dat");
  EXPECT_EQ(webview::node::wkeSetLocalStorageFullPath.CallCount(), storageCalls + 1)
      << "the storage folder reaches the engine";
  ASSERT_TRUE(PumpUntil([] { return browser_->GetTitle() == "given"; })) << "the address is loaded";
  EXPECT_EQ(Eval("return navigator.userAgent"), "KeloTest/1.0 (测试)");
  EXPECT_EQ(Eval("return navigator.platform"), "Linux");
  // Puts the default agent and cookie folder back for the tests that follow on the same view.
  StartDefault();
  EXPECT_EQ(browser_->cookieDir, run_->Path() + "\\LocalStorage\\");
}

TEST_F(WebBrowserTest, PerformCookieCommandDeletesTheRunDirectorysFileAndKeepsTheJar) {
  ScratchFolder elsewhere;
  std::string storage, agent;
  // Sends the cookie file to another folder, so that the file the command deletes and the jar it
  // writes can be told apart.
  browser_->Start(window_->get(), "", elsewhere.Path() + "\\", storage, agent, false, false);
  const std::string oldFile = run_->Path() + "\\cookie\\cookies.dat";
  // WriteFileBytes is given a file inside this folder, so the folder is made first.
  CreateDirectoryW(webview::TextToWideString(run_->Path() + "\\cookie").c_str(), nullptr);
  ASSERT_TRUE(testing_support::WriteFileBytes(oldFile, "old cookies"));

  server_->Serve("/jar", Page("text/html", "<title>jar</title>"));
  ASSERT_TRUE(Load("/jar"));
  browser_->SetCookies(server_->Url("/jar"), "127.0.0.1", "kept=1; other=2");
  // GetCookie answers for the page that is loaded, which is why /jar was opened before the cookies
  // were set.
  const std::string cookies = browser_->GetCookie();  // in no fixed order
  EXPECT_NE(cookies.find("kept=1"), std::string::npos) << cookies;
  EXPECT_NE(cookies.find("other=2"), std::string::npos) << cookies;
  browser_->PerformCookieCommand(wkeCookieCommandFlushCookiesToFile);
  EXPECT_FALSE(FileExists(oldFile)) << "even though cookieDir points elsewhere";
  const std::string jarFile = browser_->GetCookieFilePath();
  EXPECT_EQ(jarFile, elsewhere.Path() + "\\cookies.dat");
  const std::string stored = testing_support::ReadFileBytes(jarFile);
  // The flush has written the jar by the time the command returns; name and value are separated by
  // a tab in it.
  EXPECT_NE(stored.find("kept\t1"), std::string::npos) << stored;

  // Without the old file the command still runs.
  browser_->PerformCookieCommand(wkeCookieCommandClearAllCookies);
  // Clearing empties the engine's cookies, while the jar's file remains on the disk.
  EXPECT_EQ(browser_->GetCookie(), "");
  EXPECT_TRUE(FileExists(jarFile)) << "the jar is not deleted";
  StartDefault();
}

TEST_F(WebBrowserTest, MediaVolumeIsCutTowardZero) {
  // The volume is set as a float but read as an int, so the fraction is lost: 0.99 reads as 0 and
  // only 1.0 reads as 1.
  const struct {
    float set;
    int read;
  } cases[] = {{0.5f, 0}, {1.0f, 1}, {0.99f, 0}, {0.0f, 0}};
  for (const auto& c : cases) {
    browser_->SetMediaVolume(c.set);
    EXPECT_EQ(browser_->GetMediaVolume(), c.read) << c.set;
  }
}

TEST_F(WebBrowserTest, ZoomFactorTwoZoomsThePage) {
  server_->Serve("/zoom", Page("text/html", "<title>zoom</title>"));
  ASSERT_TRUE(Load("/zoom"));
  browser_->SetZoomFactor(2);
  // The host knows the new factor at once; the page's layout follows later, so the width below is
  // waited for.
  EXPECT_EQ(host_->GetZoomFactor(), 2.0f);
  // The view is 640 pixels wide, and at factor 2 each page pixel takes two of them: 640 / 2 = 320.
  EXPECT_TRUE(PumpUntil([] { return Eval("return window.innerWidth") == "320"; })) << Eval("return window.innerWidth");
  // The view is shared, so the factor goes back to 1, and the wait makes sure the page has
  // followed before the next test.
  browser_->SetZoomFactor(1);
  EXPECT_TRUE(PumpUntil([] { return Eval("return window.innerWidth") == "640"; }));
}

TEST_F(WebBrowserTest, PageScriptsAnswerAsTheBrowserAlwaysHas) {
  server_->Serve("/none", Page("text/html", "<html><head><title>t</title></head><body><p>x</p></body></html>"));
  // One frame is a direct child of the body and one lies inside a div; the count of 2 shows that
  // nested elements are included.
  server_->Serve("/two", Page("text/html", "<body><iframe src='/none'></iframe><div><iframe></iframe></div></body>"));
  ASSERT_TRUE(Load("/none"));
  EXPECT_EQ(browser_->GetIframeCount(), "0");
  EXPECT_EQ(browser_->GetSourceHtml(), "<html><head><title>t</title></head><body><p>x</p></body></html>");
  ASSERT_TRUE(Load("/two"));
  EXPECT_EQ(browser_->GetIframeCount(), "2");

  // Two conventions meet here: RunPageScript and its relatives answer with what the script leaves
  // in the variable text, EvaluateScript with what it returns.
  EXPECT_EQ(browser_->RunPageScript("text = 'a' + 'b'"), "ab");
  EXPECT_EQ(browser_->RunLibraryScript("text = typeof x_f2"), "function") << "the helper library is in front";
  EXPECT_EQ(browser_->EvaluateScript("return 6 * 7"), "42");
  // The main frame, whatever frame is asked for; the script goes as UTF-8.
  EXPECT_EQ(browser_->RunScriptInFrames("  text = document.getElementsByTagName('iframe').length + '框'  "), "2框");
  // Frame 3 does not exist on this page. The script still runs, and in the top window, so the
  // comparison is true.
  EXPECT_EQ(browser_->RunScriptInFrames("text = window === top", 3), "true");
  // This call gives the engine's raw value and not a text, so it is turned into one with the
  // execution state from GetGlobalExec.
  const jsValue value = browser_->RunScriptInFrame(0, "return '帧' + 1;", false);
  EXPECT_EQ(webview::WideToText(webview::node::jsToStringW(browser_->GetGlobalExec(), value)), "帧1");
}

TEST_F(WebBrowserTest, CloneSharesTheViewAndCopiesTheCookieFolder) {
  server_->Serve("/clone", Page("text/html", "<title>cloned</title>"));
  ASSERT_TRUE(Load("/clone"));
  {
    // Lives in a block of its own, so that the clone is gone before the checks that the shared
    // view is still usable.
    std::unique_ptr<WebBrowser> clone = browser_->Clone();
    EXPECT_EQ(clone->view, browser_->view);
    EXPECT_EQ(clone->cookieDir, browser_->cookieDir);
    // Changing the clone's folder must leave the original's alone, otherwise later cookie paths of
    // the suite's browser would be wrong.
    clone->cookieDir += "changed";
    EXPECT_EQ(browser_->cookieDir, run_->Path() + "\\LocalStorage\\") << "a copy, not the same text";
    EXPECT_EQ(clone->GetTitle(), "cloned");
  }
  // The clone owned nothing: the view lives on.
  EXPECT_EQ(host_->GetView(), browser_->view);
  EXPECT_EQ(browser_->GetTitle(), "cloned");
}

TEST_F(WebBrowserTest, EngineFileExistsLooksInTheRunDirectory) {
  ScratchFolder empty;
  webview::WebViewHost otherHost;
  // This browser is not started; the question needs only its run directory, so no second view or
  // engine start is involved.
  WebBrowser without(otherHost, empty.Path());
  EXPECT_FALSE(without.EngineFileExists());
  EXPECT_TRUE(browser_->EngineFileExists());
  // A directory takes the name node.dll. A test for the name alone would now say yes, so the check
  // must also look at the kind of entry.
  CreateDirectoryW(webview::TextToWideString(empty.File("node.dll")).c_str(), nullptr);
  EXPECT_FALSE(without.EngineFileExists()) << "a folder is no engine";
}

// ---- events -------------------------------------------------------------------

struct TitleLog {
  // The engine calls plain functions that cannot capture anything, so they leave their results in
  // this global log, which the test empties first.
  int first = 0, second = 0;
  void* userValue = nullptr;
  std::string title;
} titleLog;

void WKE_CALL FirstTitle(wkeWebView, void*, wkeString) { ++titleLog.first; }
void WKE_CALL SecondTitle(wkeWebView, void* userValue, wkeString title) {
  ++titleLog.second;
  titleLog.userValue = userValue;
  titleLog.title = webview::EngineStringToText(title);
}

TEST_F(WebBrowserTest, ASecondTitleRoutineIsTheOnlyOneCalled) {
  titleLog = {};
  // Only the addresses of these two are used: each marks one registration, so the log can tell
  // whose user value arrived.
  int first = 0, second = 0;
  browser_->OnTitleChanged(&FirstTitle, &first);
  browser_->OnTitleChanged(&SecondTitle, &second);
  server_->Serve("/title", Page("text/html; charset=utf-8", u8"<title>标题</title>"));
  ASSERT_TRUE(Load("/title"));
  EXPECT_TRUE(PumpUntil([] { return titleLog.title == "标题"; }));
  EXPECT_EQ(titleLog.first, 0);
  // Greater than zero and not exactly one, because the engine may report a title more than once
  // during a load.
  EXPECT_GT(titleLog.second, 0);
  EXPECT_EQ(titleLog.userValue, &second);
  // Removes the routine before second goes out of scope, since its address was registered as the
  // user value.
  browser_->OnTitleChanged(nullptr, nullptr);
}

// What each registration's routine saw.
struct EventLog {
  // One text per event in order of arrival: a kind and, for most, the last part of the address or
  // the message, such as "finish /events".
  std::vector<std::string> seen;
  void* userValue = nullptr;
  wkeNetJob responseJob = 0;
  std::string responseMime;
  std::vector<int> methods;
  // Compares whole entries, so "ready" is not found in "ready2", nor "url /events" in "url2
  // /events".
  bool Saw(const std::string& what) const {
    for (const auto& s : seen)
      if (s == what) return true;
    return false;
  }
} events;

// A null user value is not stored: registrations that take none must not wipe the pointer that the
// others delivered.
void Note(void* userValue, const std::string& what) {
  events.seen.push_back(what);
  if (userValue) events.userValue = userValue;
}

std::string Text(wkeString s) { return webview::EngineStringToText(s); }
// The size is compared first; without that the subtraction would wrap around for a text shorter
// than the tail.
bool Ends(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The browser that the routines ask about a network job. It has to be set before they are
// registered, because LoadUrlBegin uses it for every request.
WebBrowser* eventsBrowser = nullptr;

void WKE_CALL LoadingFinish(wkeWebView, void* v, wkeString url, int, wkeString) {
  Note(v, "finish " + Text(url).substr(Text(url).rfind('/')));
}
// Runs before the request is sent, the point where a header can still be added and a hook set. The
// hook is what makes the engine hand the body to LoadUrlEnd. Returning 0 lets the request go on to
// the server.
int WKE_CALL LoadUrlBegin(wkeWebView, void* v, const char* url, wkeNetJob job) {
  const std::string address = url;
  events.methods.push_back(eventsBrowser->GetRequestMethod(job));
  if (Ends(address, "/hooked.txt")) webview::node::wkeNetHookRequest(job);
  if (Ends(address, "/headers")) eventsBrowser->SetRequestHeader(job, "X-Kelo", "kelo 1");
  Note(v, "begin " + address.substr(address.rfind('/')));
  return 0;
}
void WKE_CALL LoadUrlEnd(wkeWebView, void* v, const char* url, wkeNetJob, void* buf, int len) {
  const std::string address = url;
  // The body is built from pointer and length, because it is raw data and need not end in a zero.
  Note(v, "end " + address.substr(address.rfind('/')) + " " + std::string(static_cast<const char*>(buf), len));
}
void WKE_CALL Console(wkeWebView, void* v, int, wkeString message, wkeString, unsigned, wkeString) {
  Note(v, "console " + Text(message));
}
void WKE_CALL UrlChanged(wkeWebView, void* v, wkeString url) {
  Note(v, "url " + Text(url).substr(Text(url).rfind('/')));
}
void WKE_CALL UrlChanged2(wkeWebView, void* v, wkeWebFrameHandle, wkeString url) {
  Note(v, "url2 " + Text(url).substr(Text(url).rfind('/')));
}
void WKE_CALL MouseOver(wkeWebView, void* v, wkeString url) {
  Note(v, "hover " + Text(url).substr(Text(url).rfind('/')));
}
void WKE_CALL Alert(wkeWebView, void* v, wkeString message) { Note(v, "alert " + Text(message)); }
int WKE_CALL Confirm(wkeWebView, void* v, wkeString message) {
  Note(v, "confirm " + Text(message));
  // The 1 stands for OK, and the page's confirm() returns true for it.
  return 1;
}
int WKE_CALL Prompt(wkeWebView, void* v, wkeString message, wkeString, wkeString result) {
  Note(v, "prompt " + Text(message));
  // The page receives this text as the result of prompt(); it counts only because the routine also
  // returns 1 for OK.
  webview::SetEngineString(result, "答");
  return 1;
}
void WKE_CALL Title(wkeWebView, void* v, wkeString title) { Note(v, "title " + Text(title)); }
int WKE_CALL Navigation(wkeWebView, void* v, int, wkeString url) {
  Note(v, "navigation " + Text(url).substr(Text(url).rfind('/')));
  // 1 allows the navigation; with 0 the link clicked at the end of the test would lead nowhere.
  return 1;
}
wkeWebView WKE_CALL CreateView(wkeWebView, void* v, int, wkeString url, const wkeWindowFeatures*) {
  Note(v, "create " + Text(url).substr(Text(url).rfind('/')));
  // Gives no view for the new window. The test only needs to see that the routine was asked, and
  // for which address.
  return 0;
}
void WKE_CALL DocumentReady(wkeWebView, void* v) { Note(v, "ready"); }
void WKE_CALL DocumentReady2(wkeWebView, void* v, wkeWebFrameHandle) { Note(v, "ready2"); }
int WKE_CALL Download(wkeWebView, void* v, const char* url) {
  const std::string address = url;
  Note(v, "download " + address.substr(address.rfind('/')));
  return 0;
}
void WKE_CALL ContextCreated(wkeWebView, void* v, wkeWebFrameHandle, wkeScriptContext, int, int) { Note(v, "context"); }
void WKE_CALL ContextReleased(wkeWebView, void* v, wkeWebFrameHandle, wkeScriptContext, int) { Note(v, "released"); }
int WKE_CALL Response(wkeWebView, void* v, const char* url, wkeNetJob job) {
  const std::string address = url;
  // Restricted to the page itself, as the text and file responses that follow would replace the
  // type with their own.
  if (Ends(address, "/events")) events.responseMime = eventsBrowser->GetMimeType(job);
  Note(v, "response " + address.substr(address.rfind('/')));
  return 0;
}

TEST_F(WebBrowserTest, EachRegistrationReachesItsEngineEvent) {
  // Starts with an empty log, then sets the browser pointer, both before the first routine can be
  // called.
  events = {};
  eventsBrowser = browser_;
  int user = 0;
  browser_->OnLoadingFinish(&LoadingFinish);
  browser_->OnLoadUrlBegin(&LoadUrlBegin);
  browser_->OnLoadUrlEnd(&LoadUrlEnd);
  browser_->OnConsole(&Console);
  browser_->OnUrlChanged(&UrlChanged);
  browser_->OnUrlChanged2(&UrlChanged2, &user);
  browser_->OnMouseOverUrlChanged(&MouseOver, &user);
  browser_->OnAlertBox(&Alert, &user);
  browser_->OnConfirmBox(&Confirm, &user);
  browser_->OnPromptBox(&Prompt, &user);
  // This call registers nothing, whatever pointer it is given; the title routine takes effect
  // through the next line.
  browser_->NoOpRegister(reinterpret_cast<void*>(&Title));
  browser_->OnTitleChanged(&Title, &user);
  browser_->OnNavigation(&Navigation, &user);
  browser_->OnCreateView(&CreateView, &user);
  browser_->OnDocumentReady(&DocumentReady, &user);
  browser_->OnDocumentReady2(&DocumentReady2, &user, 7, 8);
  browser_->OnDownload(&Download, &user);
  browser_->OnDidCreateScriptContext(&ContextCreated, &user);
  browser_->OnWillReleaseScriptContext(&ContextReleased, &user);
  browser_->OnNetResponse(&Response, &user);

  server_->Serve("/hooked.txt", Page("text/plain", "original"));
  server_->Serve("/headers", Page("text/plain", "h"));
  auto file = Page("application/octet-stream", "data");
  // The attachment header makes the engine treat the answer as a download and not as a page to
  // show.
  file.headers.push_back({"Content-Disposition", "attachment; filename=file.bin"});
  server_->Serve("/file.bin", file);
  server_->Serve("/next", Page("text/html", "<title>next</title>"));
  server_->Serve("/popup", Page("text/html", "<title>popup</title>"));
  server_->Serve("/events", Page("text/html; charset=utf-8",
                                 u8"<title>事件</title><a id=link href='/next'>next</a>"
                                 u8"<script>console.log('日志');</script>"));
  ASSERT_TRUE(Load("/events"));
  // Both requests are synchronous (the false in open), so they have finished when Eval returns.
  // The first has its body hooked, the second is the POST that carries the added header.
  Eval(
      "var x = new XMLHttpRequest(); x.open('GET', '/hooked.txt', false); x.send();"
      "var y = new XMLHttpRequest(); y.open('POST', '/headers', false); y.send('p'); return 1");
  Eval("var a = document.createElement('a'); a.href = '/file.bin'; document.body.appendChild(a); a.click(); return 1");
  Eval("document.getElementById('link').dispatchEvent(new MouseEvent('mouseover', {bubbles: true})); return 1");
  // The three dialogs are answered by the routines while the script is still running, so no box
  // waits for a user and the page sees the routines' answers.
  EXPECT_EQ(Eval("alert('警告'); return 1"), "1");
  EXPECT_EQ(Eval("return confirm('确认')"), "true");
  EXPECT_EQ(Eval("return prompt('输入')"), "答");
  // With new windows on, window.open asks the routine for a view; with them
  // off it would load the address in this view.
  browser_->SetNewWindowNavigationEnabled(true);
  Eval("window.open('/popup', 'x'); return 1");
  const std::vector<std::string> wanted = {"finish /events", "begin /events",   "end /hooked.txt original",
                                           "console 日志",   "url /events",     "url2 /events",
                                           "hover /next",    "alert 警告",      "confirm 确认",
                                           "prompt 输入",    "title 事件",      "create /popup",
                                           "ready",          "ready2",          "download /file.bin",
                                           "context",        "response /events"};
  // The events arrive in no agreed order and some only later, so each is waited for by itself, up
  // to 10 seconds, and named if it fails to come.
  for (const auto& what : wanted) EXPECT_TRUE(PumpUntil([&] { return events.Saw(what); }, 10000)) << what;
  EXPECT_EQ(events.userValue, &user);
  EXPECT_EQ(events.responseMime, "text/html");
  // The header reached the server; the request methods were read.
  bool headerSeen = false;
  // Looks at what the server received, since the browser's side alone could not show that the
  // header was really sent.
  for (const auto& request : server_->Requests())
    if (request.path == "/headers" && request.headers.count("x-kelo"))
      headerSeen = request.headers.at("x-kelo") == "kelo 1";
  EXPECT_TRUE(headerSeen);
  // The POST can only be the request to /headers; the page and its other files were fetched with
  // GET.
  EXPECT_NE(std::find(events.methods.begin(), events.methods.end(), kWkeRequestTypePost), events.methods.end());
  EXPECT_NE(std::find(events.methods.begin(), events.methods.end(), kWkeRequestTypeGet), events.methods.end());

  // Switched off again before the link is followed, as the suite's other tests expect.
  browser_->SetNewWindowNavigationEnabled(false);
  // Leaving the page brings the last two events: the navigation to /next and the release of the
  // old document's script context.
  Eval("document.getElementById('link').click(); return 1");
  EXPECT_TRUE(PumpUntil([] { return events.Saw("navigation /next") && events.Saw("released"); }));
  browser_->OnLoadingFinish(nullptr);
  browser_->OnLoadUrlBegin(nullptr);
  browser_->OnLoadUrlEnd(nullptr);
  browser_->OnConsole(nullptr);
  browser_->OnUrlChanged(nullptr);
  // Clears the remaining routines while user is still in scope. Only then may eventsBrowser become
  // null, because LoadUrlBegin would use it without a check.
  host_->ClearEventHandlers();
  eventsBrowser = nullptr;
}

// ---- life -----------------------------------------------------------------------

TEST(WebBrowserLife, DestroyEndsTheViewAndTheEngineAndAStartBringsThemBack) {
  // The order of these locals counts: they are destroyed in reverse, so the browser goes before
  // the host, the window and the folder it uses.
  RunFolder run;
  TestWindow window(40, 30, 320, 240);
  webview::WebViewHost host;
  WebBrowser browser(host, run.Path());
  // Start puts a procedure of its own on the window. This value is kept to show first that it
  // changed and then that Destroy restored it.
  const LONG_PTR ownProcedure = GetWindowLongPtrW(window.get(), GWLP_WNDPROC);
  std::string storage, agent;
  browser.Start(window.get(), "", "", storage, agent, false, false);
  ASSERT_NE(browser.view, 0u);
  EXPECT_NE(GetWindowLongPtrW(window.get(), GWLP_WNDPROC), ownProcedure);
  browser.Destroy();
  EXPECT_EQ(host.GetView(), 0u);
  EXPECT_EQ(browser.view, 0u);
  EXPECT_EQ(browser.cookieDir, "");
  // The question goes to the engine itself, whose state belongs to the whole process and not to
  // one browser object.
  EXPECT_FALSE(webview::EngineBool(webview::node::wkeIsInitialize())) << "the engine is stopped";
  EXPECT_EQ(GetWindowLongPtrW(window.get(), GWLP_WNDPROC), ownProcedure) << "the window has its procedure back";

  // Emptied so that the second Start fills in the default folder again; agent still holds the
  // default text from the first.
  storage.clear();
  browser.Start(window.get(), "", "", storage, agent, false, false);
  EXPECT_TRUE(webview::EngineBool(webview::node::wkeIsInitialize()));
  EXPECT_NE(browser.view, 0u);
  EXPECT_EQ(browser.EvaluateScript("return navigator.platform"), "Linux");
}

// With a window that is gone no view is made; the object that started the
// engine still stops it when it goes (and the engine writes its cookie file
// then).
TEST(WebBrowserLife, AStartWithAWindowThatIsGoneStillEndsTheEngineWithTheObject) {
  RunFolder run;
  webview::WebViewHost host;
  HWND gone = nullptr;
  {
    // The inner block destroys the window and leaves its handle behind, a value that is not null
    // but no longer names a window.
    TestWindow window(40, 30, 320, 240);
    gone = window.get();
  }
  ASSERT_FALSE(IsWindow(gone));
  {
    WebBrowser browser(host, run.Path());
    std::string storage, agent;
    // Not the same as passing null, which makes a hidden window: here Start fills in the defaults
    // and starts the engine, yet makes no view.
    browser.Start(gone, "", "", storage, agent, false, false);
    EXPECT_EQ(browser.view, 0u);
    EXPECT_EQ(agent, kDefaultUserAgent);
    EXPECT_TRUE(webview::EngineBool(webview::node::wkeIsInitialize()));
  }
  // Checked after the block, because it is the browser's destructor that has to stop the engine
  // even though there was no view to destroy.
  EXPECT_FALSE(webview::EngineBool(webview::node::wkeIsInitialize()));
}

struct FinishLog {
  std::vector<std::string> finished;
};
// OnLoadingFinish takes no user value, so its routine finds the log through this pointer and does
// nothing while it is null.
FinishLog* finishLog = nullptr;
// Writes result, address and reason with bars between them. A page that loaded well gives "0|",
// its address and "|" with nothing after it.
void WKE_CALL LogFinish(wkeWebView, void*, wkeString url, int result, wkeString reason) {
  if (finishLog)
    finishLog->finished.push_back(std::to_string(result) + "|" + webview::EngineStringToText(url) + "|" +
                                  webview::EngineStringToText(reason));
}
void WKE_CALL LogTitle(wkeWebView, void* log, wkeString title) {
  // Uses the user value as the log without a check, so a registration that can be called must
  // carry a real one.
  static_cast<FinishLog*>(log)->finished.push_back("title " + webview::EngineStringToText(title));
}

// A console program has no window: Start makes a hidden one of its own, the
// view lives in it, and the routines registered before Start (the latest of
// each event) are called once the view exists. The window goes with the view.
TEST(WebBrowserLife, AStartWithoutAWindowMakesAHiddenOneAndKeepsEarlierRegistrations) {
  RunFolder run;
  HttpServer server;
  server.Serve("/page", Page("text/html", "<title>hidden</title><p>no window</p>"));
  webview::WebViewHost host;
  FinishLog log;
  finishLog = &log;
  WebBrowser browser(host, run.Path());
  // Has null as its user value, so LogTitle would fail on it if this registration were still in
  // force once the view exists.
  browser.OnTitleChanged(&LogTitle, nullptr);  // replaced below, before Start
  browser.OnTitleChanged(&LogTitle, &log);
  browser.OnLoadingFinish(&LogFinish);
  std::string storage, agent;
  // The null window asks for a hidden one; the address is loaded by Start itself, so the earlier
  // registrations must be in place for its first events.
  browser.Start(nullptr, server.Url("/page"), "", storage, agent, false, false);
  ASSERT_NE(browser.view, 0u);
  const HWND hidden = browser.GetHostWindow();
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(IsWindowVisible(hidden));
  ASSERT_TRUE(PumpUntil([&] { return browser.IsLoadingCompleted(); }));
  ASSERT_TRUE(PumpUntil(
      [&] { return std::find(log.finished.begin(), log.finished.end(), "title hidden") != log.finished.end(); }));
  // Exactly one entry: a routine kept from before Start and registered twice would log the same
  // load two times.
  EXPECT_EQ(std::count(log.finished.begin(), log.finished.end(), "0|" + server.Url("/page") + "|"), 1);
  // The window is not shown but must still have a size, otherwise the page would be laid out in an
  // empty area.
  EXPECT_EQ(browser.EvaluateScript("return innerWidth > 0 && innerHeight > 0"), "true") << "the page has a size";
  // Called by hand and not left to the destructor, so that the window's end can be checked while
  // its handle is known.
  browser.Destroy();
  EXPECT_FALSE(IsWindow(hidden));
  finishLog = nullptr;
}

}  // namespace
}  // namespace facade
