/*
 * Replays recorded browser events and view actions into a page state and compares the routine
 * calls they cause, the load flags and the address with what is expected. A step is text: Play
 * turns "view:" steps into direct calls on the state and parses the others into events to apply.
 * Each call that comes back is written out at once by CallText, together with what the state says
 * at that moment. Small builders such as Commits and Loads supply the usual runs of events, and
 * Join strings them into one sequence. The last tests ask the state directly about what causes no
 * call.
 */
#include "engine/view/page_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// One step of a page's life: a protocol event as the browser sent it
// (method and params), or what the view did ("view:navigate", ...).
struct Step {
  std::string what;
  // The default is an empty object and not an empty string, because Play parses the params of
  // every step and an empty text is not valid JSON.
  std::string params = "{}";
};

// A recorded sequence, the routine calls it caused and the page's state after it.
struct Case {
  const char* name;
  std::vector<Step> steps;
  // Compared as a whole, so a missing, additional or reordered call fails the case.
  std::vector<std::string> calls;
  // Written as LoadText gives it, in its fixed order, such as "succeeded completed ready"; empty
  // when no flag is set.
  std::string load;  // the flags of the load that are set
  std::string url;
};

std::string LoadText(const LoadState& load) {
  std::string text;
  // Each std::pair deduces its literal as a const char*, so names of different lengths share one
  // type, as the braced list needs.
  for (const auto& [set, name] :
       {std::pair{load.loading, "loading"}, std::pair{load.succeeded, "succeeded"}, std::pair{load.failed, "failed"},
        std::pair{load.completed, "completed"}, std::pair{load.documentReady, "ready"}})
    if (set) text += (text.empty() ? "" : " ") + std::string(name);
  return text;
}

// The reason is written only for a failure or a cancellation. Any other end gives an empty text,
// so a finish call made too early would show as a bare "finished " and fail the comparison.
std::string OutcomeText(const PageState::Outcome& outcome) {
  switch (outcome.end) {
    case PageState::Outcome::End::kSucceeded:
      return "succeeded";
    case PageState::Outcome::End::kFailed:
      return "failed " + outcome.reason;
    case PageState::Outcome::End::kCanceled:
      return "canceled " + outcome.reason;
  }
  return {};
}

// A call as the view makes it, with what it reads of the state then.
std::string CallText(const PageCall& call, const PageState& state) {
  // Frame, context and world in this order: "C 6 1" is context 6 of frame C in an isolated world,
  // and a world of 0 marks the frame's own context.
  const std::string context = call.frameId + " " + std::to_string(call.contextId) + " " + std::to_string(call.worldId);
  switch (call.kind) {
    case PageCall::Kind::kUrlChanged:
      // The state holds the address of the main frame's page, so a child's call gets none and
      // reads "url C " with the space left at its end.
      return "url " + call.frameId + " " + (state.Frames().IsMain(call.frameId) ? state.Url() : "");
    case PageCall::Kind::kDocumentReady:
      return "ready " + call.frameId;
    case PageCall::Kind::kLoadFinished:
      // A failure also names the address that failed.
      return "finished " + OutcomeText(state.LoadOutcome()) +
             (state.Load().failed ? " at " + state.Url() : std::string());
    case PageCall::Kind::kTitleChanged:
      return "title " + state.Title();
    case PageCall::Kind::kContextCreated:
      return "context+ " + context;
    case PageCall::Kind::kContextReleased:
      return "context- " + context;
    case PageCall::Kind::kCookiesMayHaveChanged:
      return "cookies";
    case PageCall::Kind::kMainDocumentReady:
      return "main ready";
  }
  return {};
}

// Plays the steps on a page whose main frame is "M"; answers the calls.
std::vector<std::string> Play(PageState& state, const std::vector<Step>& steps) {
  std::vector<std::string> calls;
  // The tokens of the view's own navigations, in the order they began. They last for one Play
  // only, so an answer can refer only to a navigation of the same list of steps.
  std::vector<std::uint64_t> navigations;
  for (const Step& step : steps) {
    const Json params = Json::parse(step.params);
    if (step.what == "view:open") {
      state.Opened("M");
    } else if (step.what == "view:first-document-loading") {
      state.FirstDocumentLoading(true);
    } else if (step.what == "view:first-document-done") {
      state.FirstDocumentLoading(false);
    } else if (step.what == "view:navigate") {
      navigations.push_back(state.BeginOwnNavigation());
    } else if (step.what == "view:answer") {  // {"navigation": n (from 1), "error": ...}
      // Steps count navigations from 1, so "navigation":1 picks index 0, which is also the
      // default. An answer with no navigate step before it makes at() throw. Without an "error"
      // the answer reports success.
      for (const PageCall& call :
           state.OwnNavigationAnswered(navigations.at(params.value("navigation", 1) - 1), params.value("error", "")))
        calls.push_back(CallText(call, state));
    } else if (step.what == "view:refused") {
      state.OwnNavigationRefused();
    } else if (step.what == "view:html") {
      state.HtmlLoaded(params.value("title", ""));
    } else if (step.what == "view:new-page") {
      state.NewPage();
    } else {
      // Recorded events the page state does not follow are passed over.
      const std::optional<PageEvent> event = ParsePageEvent(step.what, params);
      // Recordings hold more than the state follows, so an event without a parsed form is no
      // error. A "view:" step with no branch above also ends up here, so a new one needs its own
      // branch.
      if (!event) continue;
      // The event has been applied in full before the first call is written, so each text shows
      // the state after the event and not halfway through it.
      for (const PageCall& call : state.Apply(*event)) calls.push_back(CallText(call, state));
    }
  }
  return calls;
}

// The events of a navigation of the main frame to `url` with loader `loader`
// that commits and loads, its new document's context being `context`.
std::vector<Step> Commits(const std::string& url, const std::string& loader, int context) {
  // The url and loader are pasted in unescaped, so neither may hold a quote or a backslash.
  const std::string frame = R"({"frame":{"id":"M","loaderId":")" + loader + R"(","url":")" + url + R"("}})";
  // The old contexts are cleared before the new document commits and its own context is created.
  // On a reload this gives "context- M 2 0", then the url call, then "context+ M 3 0". On a page
  // without contexts the clearing causes no call.
  return {{"Page.frameStartedNavigating", R"({"frameId":"M","url":")" + url + R"(","loaderId":")" + loader + "\"}"},
          {"Page.frameStartedLoading", R"({"frameId":"M"})"},
          {"Runtime.executionContextsCleared"},
          {"Page.frameNavigated", frame},
          {"Runtime.executionContextCreated",
           R"({"context":{"id":)" + std::to_string(context) + R"(,"auxData":{"isDefault":true,"frameId":"M"}}})"}};
}

// The load events of the main frame's document, to its end.
std::vector<Step> Loads(const std::string& loader) {
  // The two DOMContentLoaded events give "ready M" and "main ready", and the load event gives
  // "cookies" and the finish. The stop at the end adds no call, since the load is over by then.
  return {{"Page.lifecycleEvent", R"({"frameId":"M","loaderId":")" + loader + R"(","name":"DOMContentLoaded"})"},
          {"Page.domContentEventFired", R"({"timestamp":1.5})"},
          {"Page.lifecycleEvent", R"({"frameId":"M","loaderId":")" + loader + R"(","name":"load"})"},
          {"Page.loadEventFired", R"({"timestamp":1.7})"},
          {"Page.frameStoppedLoading", R"({"frameId":"M"})"}};
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  // Parts are appended in the order given, and that order is the sequence under test.
  for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// An opened page whose first document (about:blank) has loaded.
std::vector<Step> Opened() { return {{"view:open"}, {"view:first-document-loading"}, {"view:first-document-done"}}; }

const std::vector<std::string> kLoadedCalls = {"url M http://a.test/", "context+ M 2 0", "ready M",
                                               "main ready",           "cookies",        "finished succeeded"};

// The cases turn on which document an event belongs to. While the first document is loading, a
// late commit and load with loader L1 cause no call once the navigation has announced L2. Without
// that announcement, the about:blank address alone marks the first document. Two navigations may
// also overlap: the answer to the first leaves the second waiting, so a load event arriving then
// finishes nothing and the load stays "loading".
TEST(PageState, RecordedSequencesCauseTheirCallsAndState) {
  const std::vector<Case> cases = {
      {"a navigation the view asked for",
       Join({Opened(), {{"view:navigate"}}, Commits("http://a.test/", "L2", 2), Loads("L2")}), kLoadedCalls,
       "succeeded completed ready", "http://a.test/"},
      {"a reload",
       Join({Opened(),
             {{"view:navigate"}},
             Commits("http://a.test/", "L2", 2),
             Loads("L2"),
             {{"view:navigate"}},
             {{"Page.frameRequestedNavigation", R"({"frameId":"M","reason":"reload","url":"http://a.test/"})"}},
             Commits("http://a.test/", "L3", 3),
             Loads("L3")}),
       {"url M http://a.test/", "context+ M 2 0", "ready M", "main ready", "cookies", "finished succeeded",
        "context- M 2 0", "url M http://a.test/", "context+ M 3 0", "ready M", "main ready", "cookies",
        "finished succeeded"},
       "succeeded completed ready",
       "http://a.test/"},
      {"the first document's late load reaches no routine, told apart by the navigation's loader id",
       Join(
           {{{"view:open"}, {"view:first-document-loading"}, {"view:navigate"}},
            {{"Page.frameStartedNavigating", R"({"frameId":"M","url":"http://a.test/","loaderId":"L2"})"},
             {"Page.frameNavigated", R"({"frame":{"id":"M","loaderId":"L1","url":"about:blank"}})"}},
            Loads("L1"),
            {{"view:first-document-done"},
             {"Page.frameStartedLoading", R"({"frameId":"M"})"},
             {"Page.frameNavigated", R"({"frame":{"id":"M","loaderId":"L2","url":"http://a.test/"}})"},
             {"Runtime.executionContextCreated", R"({"context":{"id":2,"auxData":{"isDefault":true,"frameId":"M"}}})"}},
            Loads("L2")}),
       kLoadedCalls, "succeeded completed ready", "http://a.test/"},
      {"without the navigation's start, the first document is the blank page",
       Join({{{"view:open"}, {"view:first-document-loading"}, {"view:navigate"}},
             {{"Page.frameNavigated", R"({"frame":{"id":"M","loaderId":"L1","url":"about:blank"}})"},
              {"Page.frameNavigated", R"({"frame":{"id":"M","loaderId":"L2","url":"http://a.test/"}})"}}}),
       {"url M http://a.test/"},
       "loading",
       "http://a.test/"},
      {"an address that cannot be loaded fails with the browser's reason",
       Join(
           {Opened(),
            {{"view:navigate"},
             {"Page.frameStartedNavigating", R"({"frameId":"M","url":"http://x.test/","loaderId":"L2"})"},
             {"Page.frameStartedLoading", R"({"frameId":"M"})"},
             {"Page.frameNavigated",
              R"({"frame":{"id":"M","loaderId":"L2","url":"chrome-error://chromewebdata/","unreachableUrl":"http://x.test/"}})"},
             {"view:answer", R"({"error":"net::ERR_NAME_NOT_RESOLVED"})"}},
            Loads("L2")}),
       {"url M http://x.test/", "finished failed net::ERR_NAME_NOT_RESOLVED at http://x.test/", "ready M", "main ready",
        "cookies"},
       "failed completed ready",
       "http://x.test/"},
      // As the browser sends them: the answer comes before the error page
      // is in place, which then loads as a page would; the load stays failed.
      {"the browser's error page after the failed navigation's answer leaves the load failed",
       Join(
           {Opened(),
            {{"view:navigate"},
             {"Page.frameStartedNavigating", R"({"frameId":"M","url":"http://x.test/","loaderId":"L2"})"},
             {"Page.frameStartedLoading", R"({"frameId":"M"})"},
             {"view:answer", R"({"error":"net::ERR_CONNECTION_REFUSED"})"},
             {"Runtime.executionContextsCleared"},
             {"Page.frameNavigated",
              R"({"frame":{"id":"M","loaderId":"L2","url":"chrome-error://chromewebdata/","unreachableUrl":"http://x.test/"}})"}},
            Loads("L2")}),
       {"finished failed net::ERR_CONNECTION_REFUSED at http://x.test/", "url M http://x.test/", "ready M",
        "main ready", "cookies"},
       "failed completed ready",
       "http://x.test/"},
      {"an error page that starts loading after the answer is no load of its own",
       Join(
           {Opened(),
            {{"view:navigate"},
             {"Page.frameStartedNavigating", R"({"frameId":"M","url":"http://x.test/","loaderId":"L2"})"},
             {"view:answer", R"({"error":"net::ERR_UNSAFE_PORT"})"},
             {"Page.frameStartedLoading", R"({"frameId":"M"})"},
             {"Page.frameNavigated",
              R"({"frame":{"id":"M","loaderId":"L2","url":"chrome-error://chromewebdata/","unreachableUrl":"http://x.test/"}})"}},
            Loads("L2")}),
       {"finished failed net::ERR_UNSAFE_PORT at http://x.test/", "url M http://x.test/", "ready M", "main ready",
        "cookies"},
       "failed completed ready",
       "http://x.test/"},
      {"the next navigation after an error page loads on its own",
       Join(
           {Opened(),
            {{"view:navigate"},
             {"Page.frameStartedNavigating", R"({"frameId":"M","url":"http://x.test/","loaderId":"L2"})"},
             {"view:answer", R"({"error":"net::ERR_UNSAFE_PORT"})"},
             {"Page.frameStartedLoading", R"({"frameId":"M"})"},
             {"Page.frameNavigated",
              R"({"frame":{"id":"M","loaderId":"L2","url":"chrome-error://chromewebdata/","unreachableUrl":"http://x.test/"}})"}},
            Loads("L2"),
            {{"Page.frameRequestedNavigation", R"({"frameId":"M","reason":"anchorClick","url":"http://a.test/"})"}},
            Commits("http://a.test/", "L3", 3),
            Loads("L3")}),
       {"finished failed net::ERR_UNSAFE_PORT at http://x.test/", "url M http://x.test/", "ready M", "main ready",
        "cookies", "url M http://a.test/", "context+ M 3 0", "ready M", "main ready", "cookies", "finished succeeded"},
       "succeeded completed ready",
       "http://a.test/"},
      {"an aborted navigation ends its wait without failing the load",
       Join({Opened(), {{"view:navigate"}, {"view:answer", R"({"error":"net::ERR_ABORTED"})"}}, Loads("L1")}),
       {"ready M", "main ready", "cookies", "finished succeeded"},
       "succeeded completed ready",
       "about:blank"},
      {"the answer to an older navigation leaves the newer one waiting",
       Join({Opened(),
             {{"view:navigate"}, {"view:navigate"}, {"view:answer", R"({"navigation":1,"error":"net::ERR_ABORTED"})"}},
             {{"Page.loadEventFired"}, {"Page.frameStoppedLoading", R"({"frameId":"M"})"}}}),
       {},
       "loading",
       "about:blank"},
      {"a history entry the browser refuses ends the wait",
       Join({Opened(), {{"view:navigate"}, {"view:refused"}, {"Page.loadEventFired"}}}),
       {"cookies", "finished succeeded"},
       "succeeded completed ready",
       "about:blank"},
      {"a crash fails the load and ends it once more",
       Join({Opened(),
             {{"view:navigate"}},
             Commits("http://a.test/", "L2", 2),
             Loads("L2"),
             {{"Runtime.bindingCalled", R"({"name":"__keloTitle","payload":"A","executionContextId":2})"},
              {"Inspector.targetCrashed"},
              {"Inspector.targetCrashed"}}}),
       {"url M http://a.test/", "context+ M 2 0", "ready M", "main ready", "cookies", "finished succeeded", "title A",
        "finished failed the page's renderer ended at http://a.test/"},
       "failed completed ready",
       "http://a.test/"},
      {"frames come and go with their contexts",
       Join(
           {Opened(),
            {{"view:navigate"}},
            Commits("http://a.test/", "L2", 2),
            {{"Page.frameAttached", R"({"frameId":"C","parentFrameId":"M"})"},
             {"Page.frameStartedLoading", R"({"frameId":"C"})"},
             {"Page.frameNavigated",
              R"({"frame":{"id":"C","parentId":"M","loaderId":"L9","url":"http://a.test/inner"}})"},
             {"Runtime.executionContextCreated", R"({"context":{"id":5,"auxData":{"isDefault":true,"frameId":"C"}}})"},
             {"Runtime.executionContextCreated", R"({"context":{"id":6,"auxData":{"isDefault":false,"frameId":"C"}}})"},
             {"Page.lifecycleEvent", R"({"frameId":"C","name":"DOMContentLoaded"})"},
             {"Page.navigatedWithinDocument", R"({"frameId":"C","url":"http://a.test/inner#x"})"},
             {"Page.frameStoppedLoading", R"({"frameId":"C"})"},
             {"Runtime.executionContextDestroyed", R"({"executionContextId":6})"},
             {"Runtime.executionContextDestroyed", R"({"executionContextId":5})"},
             {"Page.frameDetached", R"({"frameId":"C","reason":"remove"})"}},
            Loads("L2")}),
       {"url M http://a.test/", "context+ M 2 0", "url C ", "context+ C 5 0", "context+ C 6 1", "ready C", "url C ",
        "context- C 6 1", "context- C 5 0", "ready M", "main ready", "cookies", "finished succeeded"},
       "succeeded completed ready",
       "http://a.test/"},
      {"a move within the document changes the address alone",
       Join({Opened(),
             {{"view:navigate"}},
             Commits("http://a.test/", "L2", 2),
             Loads("L2"),
             {{"Page.navigatedWithinDocument", R"({"frameId":"M","url":"http://a.test/#part"})"}}}),
       {"url M http://a.test/", "context+ M 2 0", "ready M", "main ready", "cookies", "finished succeeded",
        "url M http://a.test/#part"},
       "succeeded completed ready",
       "http://a.test/#part"},
      {"HTML the view loaded itself is loaded",
       Join({Opened(), {{"view:html", R"({"title":"T"})"}}}),
       {},
       "succeeded completed ready",
       "about:blank"},
      {"a new page knows nothing, and the old page's answers are of no concern",
       Join({Opened(),
             {{"view:navigate"}},
             Commits("http://a.test/", "L2", 2),
             {{"view:new-page"}, {"view:answer", R"({"error":"net::ERR_FAILED"})"}}}),
       {"url M http://a.test/", "context+ M 2 0"},
       "",
       "about:blank"},
  };
  // Each case gets a fresh state, so no title, context or waiting navigation passes to the next.
  // The checks do not stop the test, and the case's name in each message tells which sequence
  // failed.
  for (const Case& c : cases) {
    PageState state;
    EXPECT_EQ(Play(state, c.steps), c.calls) << c.name;
    EXPECT_EQ(LoadText(state.Load()), c.load) << c.name;
    EXPECT_EQ(state.Url(), c.url) << c.name;
  }
}

// Title and caret come in through bindings and belong to the renderer that sent them, so they go
// when it ends. The crash mark itself stays until NewPage.
TEST(PageState, ACrashedPageForgetsItsTitleAndCaret) {
  PageState state;
  // The calls returned by Play are dropped here, as only the state left behind matters.
  Play(state, Join({Opened(),
                    {{"Runtime.bindingCalled", R"({"name":"__keloTitle","payload":"A"})"},
                     {"Runtime.bindingCalled", R"({"name":"__keloCaret","payload":"1,2,1,16"})"}}}));
  EXPECT_EQ(state.Title(), "A");
  EXPECT_EQ(state.Caret(), "1,2,1,16");
  EXPECT_FALSE(state.Crashed());
  Play(state, {{"Inspector.targetCrashed"}});
  EXPECT_TRUE(state.Crashed());
  EXPECT_EQ(state.Title(), "");
  EXPECT_EQ(state.Caret(), "");
  state.NewPage();
  EXPECT_FALSE(state.Crashed());
}

// Play runs several times on one state, each run going on where the last one ended. A start of
// child C must not count. The main frame's wait ends by either way out: L2 commits, while L3 stops
// without a commit, as a navigation that brings no new document does.
TEST(PageState, TheMainFrameWaitsForItsDocumentFromItsStartToItsCommitOrStop) {
  PageState state;
  Play(state, Opened());
  EXPECT_FALSE(state.Navigating());
  Play(state, {{"Page.frameStartedNavigating", R"({"frameId":"C","loaderId":"L5"})"}});
  EXPECT_FALSE(state.Navigating()) << "a frame that is not the main one";
  Play(state, {{"view:navigate"}, {"Page.frameStartedNavigating", R"({"frameId":"M","loaderId":"L2"})"}});
  EXPECT_TRUE(state.Navigating());
  Play(state, {{"Page.frameNavigated", R"({"frame":{"id":"M","loaderId":"L2","url":"http://a.test/"}})"}});
  EXPECT_FALSE(state.Navigating());
  // This start has no navigate step before it, so it stands for a navigation the page began
  // itself.
  Play(state, {{"Page.frameStartedNavigating", R"({"frameId":"M","loaderId":"L3"})"},
               {"Page.frameStoppedLoading", R"({"frameId":"M"})"}});
  EXPECT_FALSE(state.Navigating());
}

// Reasons are kept by frame, so asking for C neither finds nor uses up the one for M. Taking it
// removes it, which keeps an old reason from being applied to the frame's next navigation.
TEST(PageState, AFramesNavigationReasonIsTakenOnce) {
  PageState state;
  Play(state, Join({Opened(), {{"Page.frameRequestedNavigation", R"({"frameId":"M","reason":"anchorClick"})"}}}));
  EXPECT_EQ(state.TakeNavigationReason("C"), "");
  EXPECT_EQ(state.TakeNavigationReason("M"), "anchorClick");
  EXPECT_EQ(state.TakeNavigationReason("M"), "");
}

// The method alone does not decide. A lifecycle event is followed for DOMContentLoaded but not for
// "load", and a binding call for the title or the caret but not for the hover. Play relies on the
// empty result to pass such events over.
TEST(PageState, EventsItDoesNotFollowAreNoPageEvents) {
  for (const auto& [method, params] :
       {std::pair{"Page.javascriptDialogOpening", R"({"type":"alert","message":"x"})"},
        std::pair{"Page.lifecycleEvent", R"({"frameId":"M","name":"load"})"},
        std::pair{"Runtime.bindingCalled", R"({"name":"__keloHover","payload":"http://a.test/"})"},
        std::pair{"Runtime.consoleAPICalled", R"({"type":"log","args":[]})"}})
    EXPECT_FALSE(ParsePageEvent(method, Json::parse(params))) << method << " " << params;
}

}  // namespace
}  // namespace engine
