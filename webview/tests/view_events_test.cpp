// Engine events through the host's registrations, with a real page.
#include <gtest/gtest.h>

#include "webview/engine_library.h"
#include "webview/event_thunk.h"
#include "webview/tests/engine_fixture.h"
#include "webview/text_conversions.h"
#include "webview/view_keys.h"

namespace webview::testing {
namespace {

using Events = ViewTest;

// A routine of any event type that does nothing.
template <typename Callback>
struct Ignore;
// Takes a callback pointer type apart into its result and parameters, so that Call has exactly the
// signature the registration expects. Result() gives zero for number and pointer results and is
// also a valid return for void.
template <typename Result, typename... Values>
struct Ignore<Result (*)(Values...)> {
  static Result Call(Values...) { return Result(); }
};

// Global because the routines are plain functions. Tests that use it reset it first, since an
// earlier test may have left counts behind.
struct TitleCalls {
  int first = 0;
  int second = 0;
  void* userValue = nullptr;
  std::string title;
} titleCalls;

void WKE_CALL FirstTitle(wkeWebView, void*, wkeString) { ++titleCalls.first; }
// The title is turned into text during the call, so the test does not hold on to the engine's
// string handle.
void WKE_CALL SecondTitle(wkeWebView, void* userValue, wkeString title) {
  ++titleCalls.second;
  titleCalls.userValue = userValue;
  titleCalls.title = EngineStringToText(title);
}

TEST_F(Events, ASecondTitleRoutineReplacesTheFirst) {
  titleCalls = {};
  // The fixture's view already has an adapter of its own, so the tests compare with this starting
  // count and not with zero.
  const std::size_t adapters = EventThunk::LiveCount();
  int marker = 0;
  host_.OnTitleChanged(&FirstTitle, nullptr);
  host_.OnTitleChanged(&SecondTitle, &marker);
  EXPECT_EQ(EventThunk::LiveCount(), adapters + 1) << "the first adapter is freed";
  // What the view stores under the event's key is the adapter, not the caller's value. Its count
  // of 3 matches the parameters of a title routine: view, user value and title.
  const auto* adapter = static_cast<const EventThunk*>(host_.GetUserValue(keys::kOnTitleChange));
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->valueCount, 3);
  ASSERT_TRUE(LoadPage(host_, "<html><head><title>中文标题</title></head><body></body></html>"));
  // Waiting for the second routine also gives a wrongly kept first one its chance to be called
  // before the counts are compared.
  EXPECT_TRUE(PumpUntil([] { return titleCalls.second > 0; }));
  EXPECT_EQ(titleCalls.first, 0);
  EXPECT_EQ(titleCalls.userValue, &marker) << "the caller's user value, not the adapter";
  EXPECT_EQ(titleCalls.title, "中文标题");
}

TEST_F(Events, ReplacingKeepsOneAdapterThatCallsTheNewRoutine) {
  titleCalls = {};
  const std::size_t adapters = EventThunk::LiveCount();
  int marker = 0;
  host_.OnTitleChanged(&FirstTitle, nullptr);
  host_.OnTitleChanged(&SecondTitle, &marker);
  EXPECT_EQ(EventThunk::LiveCount(), adapters + 1) << "the first adapter is freed";
  void* adapter = host_.GetUserValue(keys::kOnTitleChange);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(static_cast<const EventThunk*>(adapter)->valueCount, 3);
  // What the engine does with the adapter it was given: call the trampoline.
  const wkeString title = node::wkeCreateStringW(L"标题", 2);
  // The call is direct, so its effects can be checked without pumping messages. The adapter goes
  // in as the user value, and the trampoline has to pass on the routine's own, the address of
  // marker.
  EventTrampoline<wkeTitleChangedCallback>::Call(view_, adapter, title);
  // The test made this string and has to delete it, which is possible now because SecondTitle has
  // already copied the text.
  node::wkeDeleteString(title);
  EXPECT_EQ(titleCalls.first, 0);
  EXPECT_EQ(titleCalls.second, 1);
  EXPECT_EQ(titleCalls.userValue, &marker) << "the caller's user value, not the adapter";
  EXPECT_EQ(titleCalls.title, "标题");
}

// Calls of every engine registration the clearing may undo.
std::size_t RegistrationCalls() {
  // One sum is enough for the check: a single further call to one of these exports changes the
  // total. Developer tools and favicon are included because clearing may have to undo them too.
  return node::wkeOnTitleChanged.CallCount() + node::wkeOnURLChanged.CallCount() + node::wkeOnURLChanged2.CallCount() +
         node::wkeOnAlertBox.CallCount() + node::wkeOnConfirmBox.CallCount() + node::wkeOnPromptBox.CallCount() +
         node::wkeOnNavigation.CallCount() + node::wkeOnCreateView.CallCount() + node::wkeOnDocumentReady.CallCount() +
         node::wkeOnDocumentReady2.CallCount() + node::wkeOnLoadingFinish.CallCount() +
         node::wkeOnDownload.CallCount() + node::wkeOnDownloadSaved.CallCount() + node::wkeOnConsole.CallCount() +
         node::wkeOnLoadUrlBegin.CallCount() + node::wkeOnLoadUrlEnd.CallCount() + node::wkeOnPaintUpdated.CallCount() +
         node::wkeOnDidCreateScriptContext.CallCount() + node::wkeOnWillReleaseScriptContext.CallCount() +
         node::wkeNetOnResponse.CallCount() + node::wkeOnMouseOverUrlChanged.CallCount() +
         node::wkeOnWillMediaLoad.CallCount() + node::wkeShowDevtools.CallCount() + node::wkeNetGetFavicon.CallCount();
}

// Does without the fixture, whose view already has a paint registration. A view taken straight
// from the engine has none, so clearing it must neither call the engine nor free an adapter.
TEST(EventClearing, ABareViewCallsNothing) {
  WebViewHost host;
  host.AttachView(node::wkeCreateWebView());
  ASSERT_NE(host.GetView(), 0u);
  const std::size_t calls = RegistrationCalls();
  const std::size_t adapters = EventThunk::LiveCount();
  host.ClearEventHandlers();
  EXPECT_EQ(RegistrationCalls(), calls);
  EXPECT_EQ(EventThunk::LiveCount(), adapters);
  // The host was only given this view, so the test that created it destroys it.
  node::wkeDestroyWebView(host.GetView());
}

// The 24 keys are the 22 registrations made in the next test, the paint update that the fixture's
// view brings along, and the developer tools.
const char* const kEventKeys[] = {
    keys::kOnTitleChange,
    keys::kOnUrlChange,
    keys::kOnUrlChange2,
    keys::kOnAlertBox,
    keys::kOnConfirmBox,
    keys::kOnPromptBox,
    keys::kOnNavigation,
    keys::kOnCreateView,
    keys::kOnDocumentReady,
    keys::kOnDocumentReady2,
    keys::kOnLoadingFinish,
    keys::kOnDownload,
    keys::kOnDownloadSaved,
    keys::kOnConsole,
    keys::kOnLoadUrlBegin,
    keys::kOnLoadUrlEnd,
    keys::kOnPaintUpdate,
    keys::kOnDidCreateScriptContext,
    keys::kOnWillReleaseScriptContext,
    keys::kOnResponse,
    keys::kOnMouseOverUrlChanged,
    keys::kOnWillMediaLoad,
    keys::kOnShowDevtools,
    keys::kOnNetGetFavicon,
};

int faviconsAnswered = 0;
void WKE_CALL CountFavicon(wkeWebView, void*, const char*, wkeMemBuf*) { ++faviconsAnswered; }

// Registers a routine for each event, checks that the view holds the adapters, clears, and checks
// that keys, adapters and engine registrations are gone. An event left out of the clearing shows
// up as a key that still has a value.
TEST_F(Events, ClearingRemovesEveryRegistration) {
  const std::size_t adapters = EventThunk::LiveCount();  // the paint update's included
  host_.OnTitleChanged(&Ignore<wkeTitleChangedCallback>::Call, nullptr);
  host_.OnUrlChanged(&Ignore<wkeURLChangedCallback>::Call, nullptr);
  host_.OnUrlChanged2(&Ignore<wkeURLChangedCallback2>::Call, nullptr);
  host_.OnAlertBox(&Ignore<wkeAlertBoxCallback>::Call, nullptr);
  host_.OnConfirmBox(&Ignore<wkeConfirmBoxCallback>::Call, nullptr);
  host_.OnPromptBox(&Ignore<wkePromptBoxCallback>::Call, nullptr);
  host_.OnNavigation(&Ignore<wkeNavigationCallback>::Call, nullptr);
  host_.OnCreateView(&Ignore<wkeCreateViewCallback>::Call, nullptr);
  host_.OnDocumentReady(&Ignore<wkeDocumentReadyCallback>::Call, nullptr);
  host_.OnDocumentReady2(&Ignore<wkeDocumentReady2Callback>::Call, nullptr);
  host_.OnLoadingFinish(&Ignore<wkeLoadingFinishCallback>::Call, nullptr);
  host_.OnDownload(&Ignore<wkeDownloadCallback>::Call, nullptr);
  host_.OnDownloadSaved(&Ignore<wkeDownloadSavedCallback>::Call, nullptr);
  host_.OnConsole(&Ignore<wkeConsoleCallback>::Call, nullptr);
  host_.OnLoadUrlBegin(&Ignore<wkeLoadUrlBeginCallback>::Call, nullptr);
  host_.OnLoadUrlEnd(&Ignore<wkeLoadUrlEndCallback>::Call, nullptr);
  host_.OnDidCreateScriptContext(&Ignore<wkeDidCreateScriptContextCallback>::Call, nullptr);
  host_.OnWillReleaseScriptContext(&Ignore<wkeWillReleaseScriptContextCallback>::Call, nullptr);
  host_.OnNetResponse(&Ignore<wkeNetResponseCallback>::Call, nullptr);
  host_.OnMouseOverUrlChanged(&Ignore<wkeMouseOverUrlChangedCallback>::Call, nullptr);
  host_.OnWillMediaLoad(&Ignore<wkeWillMediaLoadCallback>::Call, nullptr);
  faviconsAnswered = 0;
  host_.GetFavicon(&CountFavicon, nullptr);
  host_.NoOpRegister(reinterpret_cast<void*>(&Ignore<wkeTitleChangedCallback>::Call), nullptr, true);
  // The 21 event routines and the favicon request make 22. NoOpRegister adds no adapter.
  EXPECT_EQ(EventThunk::LiveCount(), adapters + 22);
  for (const char* key : kEventKeys) {
    // Nothing in this test opens the developer tools, so their key has no value yet and is only
    // checked after the clearing.
    if (std::string(key) != keys::kOnShowDevtools) {
      EXPECT_NE(host_.GetUserValue(key), nullptr) << key;
    }
  }

  // Taken after the registrations, so that the later difference holds just the calls made by the
  // clearing.
  const std::size_t forgets = node::wkeOnTitleChanged.CallCount() + node::wkeOnPaintUpdated.CallCount();
  const std::size_t favicons = node::wkeNetGetFavicon.CallCount();
  host_.ClearEventHandlers();
  for (const char* key : kEventKeys) EXPECT_EQ(host_.GetUserValue(key), nullptr) << key;
  // The starting count included the paint update's adapter, and clearing frees that as well.
  // Starting from 1, the count would go to 23 and then to 0.
  EXPECT_EQ(EventThunk::LiveCount(), adapters - 1);
  EXPECT_EQ(node::wkeOnTitleChanged.CallCount() + node::wkeOnPaintUpdated.CallCount(), forgets + 2);
  EXPECT_EQ(node::wkeNetGetFavicon.CallCount(), favicons + 1) << "the favicon answer on its way is dropped";
  // That answer may come while the other registrations are being cleared;
  // once its own is, the freed adapter must not be called.
  const int answeredBeforeClearing = faviconsAnswered;
  // The count was taken after ClearEventHandlers returned, so an answer delivered during the
  // clearing is allowed. The expected outcome is that this wait runs out.
  EXPECT_FALSE(PumpUntil([&] { return faviconsAnswered > answeredBeforeClearing; }, 2000));
}

// Network interception: the test answers every request of kelo.example.
struct Served {
  WebViewHost* host;
  int requests = 0;
};

// Returning 1 tells the engine that the job has been answered here, and 0 lets the request go on
// to the network. The counter rises before the address is looked at, so requests the routine does
// not answer are counted too.
int WKE_CALL AnswerRequest(wkeWebView, void* userValue, const char* url, wkeNetJob job) {
  auto* served = static_cast<Served*>(userValue);
  ++served->requests;
  const std::string address = url ? url : "";
  if (address == "http://kelo.example/start") {
    // The redirect comes back to this routine as a new request for the target address, which the
    // next branch answers.
    served->host->NetRedirect(job, "http://kelo.example/target");
  } else if (address == "http://kelo.example/target") {
    served->host->NetSetData(job, "<html><head><title>目标</title></head><body>arrived</body></html>");
  } else if (address == "http://kelo.example/empty") {
    served->host->NetSetData(job, "");
  } else {
    return 0;
  }
  // Shared by the three answered addresses; the early return above keeps it away from jobs the
  // routine leaves alone.
  served->host->NetSetMimeType(job, "text/html");
  return 1;
}

// The body set here is code page 936 text without a declared character set:
// the engine reads undeclared pages in the system code page, as a browser of
// this system does.
TEST_F(Events, LoadUrlBeginRoutineAnswersAndRedirects) {
  Served served{&host_};
  host_.OnLoadUrlBegin(&AnswerRequest, &served);
  host_.LoadUrl("http://kelo.example/start");
  // Only the target page has this title, so seeing it means that the redirect was followed and the
  // second answer was loaded.
  EXPECT_TRUE(PumpUntil([&] { return host_.GetTitle() == "目标"; })) << host_.GetUrl() << " " << host_.GetTitle();
  EXPECT_EQ(host_.GetUrl(), "http://kelo.example/target");
  EXPECT_EQ(Evaluate(host_, "return document.body.textContent"), "arrived");
  // At least the start and the target. The page may ask for more, such as an icon, and that is
  // counted as well.
  EXPECT_GE(served.requests, 2);

  host_.LoadUrl("http://kelo.example/empty");
  // Both conditions are needed: until the new address is in place, a ready document may still be
  // the previous page.
  EXPECT_TRUE(PumpUntil([&] { return host_.GetUrl() == "http://kelo.example/empty" && host_.IsDocumentReady(); }));
  // An empty body must still count as an answer and give a document, one with no text in it.
  EXPECT_EQ(Evaluate(host_, "return document.documentElement.textContent.length"), "0");
}

// Replacing the request routine while a page's many images are asked for:
// the requests already queued for the old routine reach a live adapter.
struct ImageRequests {
  WebViewHost* host;
  std::size_t liveAdapters;  // with this view's request adapter
  int answered = 0;
  int throughFreedAdapter = 0;
};

// Answers only addresses that begin with the image prefix; rfind from position 0 compares at the
// start alone. Everything else returns 0 before the counters are touched.
int WKE_CALL ServeImage(wkeWebView, void* userValue, const char* url, wkeNetJob job) {
  const std::string address = url ? url : "";
  if (address.rfind("http://kelo.example/img/", 0) != 0) return 0;
  auto* requests = static_cast<ImageRequests*>(userValue);
  ++requests->answered;
  // Fewer adapters than the registration keeps: this call came through the
  // one just freed.
  if (EventThunk::LiveCount() < requests->liveAdapters) ++requests->throughFreedAdapter;
  requests->host->NetSetData(job, "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
  requests->host->NetSetMimeType(job, "image/svg+xml");
  return 1;
}

// Gives the same answers from a different function, so that each round of the test changes both
// the routine and its user value.
int WKE_CALL ServeImageToo(wkeWebView view, void* userValue, const char* url, wkeNetJob job) {
  return ServeImage(view, userValue, url, job);
}

TEST_F(Events, ReplacingTheRequestRoutineWhileAPageLoadsKeepsEveryRequestAnswered) {
  constexpr int kImages = 300;
  const std::size_t adapters = EventThunk::LiveCount();
  // One registration adds one adapter to the starting count. If that was 1, a call should see 2
  // alive. Seeing only 1 means that the call's own adapter was freed before the call was made.
  ImageRequests first{&host_, adapters + 1};
  ImageRequests second{&host_, adapters + 1};
  host_.OnLoadUrlBegin(&ServeImage, &first);
  // The images, then requests that keep coming until the test stops them.
  std::string html = "<html><body>";
  for (int i = 0; i < kImages; ++i) html += "<img src='http://kelo.example/img/" + std::to_string(i) + ".svg'>";
  // Eight loops each wait for one fetch before sending the next, so up to eight requests are open
  // at a time. The counter also rises after a failed fetch, and clearing window.going ends the
  // loops.
  html +=
      "<script>window.more=0;window.going=true;for(var n=0;n<8;n++)(async function(){"
      "while(window.going){try{await fetch('http://kelo.example/img/more.svg');}catch(e){}window.more++;}})();"
      "</script></body></html>";
  host_.LoadHtml(html);
  // The engine queues the page's requests meanwhile; every registration
  // call handles what is queued so far.
  const DWORD start = GetTickCount();
  // Round 0 registers the second routine, since the first is already in place, and the rounds then
  // alternate. The tick subtraction is unsigned, so it stays right when the counter wraps.
  for (int round = 0; GetTickCount() - start < 4000; ++round) {
    if (round % 2) {
      host_.OnLoadUrlBegin(&ServeImage, &first);
    } else {
      host_.OnLoadUrlBegin(&ServeImageToo, &second);
    }
  }
  // The script stops the fetch loops on its first run and is then repeated until the images are
  // done. A broken image also counts as complete, so its natural width has to be checked as well.
  EXPECT_TRUE(PumpUntil([&] {
    return Evaluate(host_,
                    "window.going=false;return Array.prototype.every.call(document.images, function(i){return "
                    "i.complete && i.naturalWidth > 0})") == "true";
  }));
  // A lower limit on the sum, because the repeated fetches are counted too and it is not fixed
  // which routine takes which image.
  EXPECT_GE(first.answered + second.answered, kImages);
  EXPECT_GT(std::stoi(Evaluate(host_, "return window.more")), 0);
  EXPECT_EQ(first.throughFreedAdapter + second.throughFreedAdapter, 0);
  // However many times the routine was replaced, one adapter remains.
  EXPECT_EQ(EventThunk::LiveCount(), adapters + 1);
}

struct FaviconAnswers {
  std::size_t liveAdapters;  // with this view's favicon adapter
  int count = 0;
  int throughFreedAdapter = 0;
  std::string url;
};

// Detects a freed adapter as ServeImage does, by fewer adapters being alive than the registration
// keeps. A missing address is stored as empty text.
void WKE_CALL NoteFavicon(wkeWebView, void* userValue, const char* url, wkeMemBuf*) {
  auto* answers = static_cast<FaviconAnswers*>(userValue);
  ++answers->count;
  if (EventThunk::LiveCount() < answers->liveAdapters) ++answers->throughFreedAdapter;
  answers->url = url ? url : "";
}

// The first answer comes while the second routine is being registered: it
// reaches a live adapter (either routine may take it), never a freed one.
TEST_F(Events, ReplacingTheFaviconRoutineTwiceInARow) {
  // The icon is a data URL, so the answer needs no server.
  ASSERT_TRUE(LoadPage(host_, "<html><head><link rel='icon' href='data:image/png;base64,AAAA'></head></html>"));
  const std::size_t adapters = EventThunk::LiveCount();
  FaviconAnswers first{adapters + 1, 0, 0, {}};
  FaviconAnswers second{adapters + 1, 0, 0, {}};
  EXPECT_EQ(host_.GetFavicon(&NoteFavicon, &first), 1);
  // Sleep and not PumpUntil, because handling messages here would deliver the first answer before
  // the second registration begins.
  Sleep(500);  // the page's answer waits in the engine's queue
  EXPECT_EQ(host_.GetFavicon(&NoteFavicon, &second), 1);
  // Two requests give two answers. The sum is used because the first answer may go to either
  // routine.
  EXPECT_TRUE(PumpUntil([&] { return first.count + second.count == 2; }));
  EXPECT_EQ(second.url, "data:image/png;base64,AAAA");
  EXPECT_EQ(first.throughFreedAdapter + second.throughFreedAdapter, 0);
  EXPECT_EQ(EventThunk::LiveCount(), adapters + 1);
}

struct ConsoleCall {
  int level = 0;
  std::string message;
  unsigned line = 0;
  void* userValue = nullptr;
} consoleCall;

void WKE_CALL OnConsole(wkeWebView, void* userValue, int level, wkeString message, wkeString, unsigned line,
                        wkeString) {
  // The values go in by position, so their order must follow the fields of ConsoleCall. The two
  // unnamed strings are not recorded.
  consoleCall = {level, EngineStringToText(message), line, userValue};
}

TEST_F(Events, ConsoleRoutineGetsAllSevenValues) {
  consoleCall = {};
  int marker = 0;
  host_.OnConsole(&OnConsole, &marker);
  ASSERT_TRUE(LoadPage(host_, "<html><body>\n<script>\nconsole.warn('警告 ' + 42);\n</script></body></html>"));
  EXPECT_TRUE(PumpUntil([] { return !consoleCall.message.empty(); }));
  EXPECT_EQ(consoleCall.level, wkeLevelWarning);
  EXPECT_EQ(consoleCall.message, "警告 42");
  EXPECT_EQ(consoleCall.line, 3u);
  EXPECT_EQ(consoleCall.userValue, &marker);
}

}  // namespace
}  // namespace webview::testing
