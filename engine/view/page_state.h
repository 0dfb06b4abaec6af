// What the engine knows of a view's page: its load (loading, succeeded,
// failed, completed, document ready), the navigation it waits for, its first
// document, its address, title and caret, whether its renderer crashed, and
// its frames with their script contexts. Each page event changes it and
// answers the routine calls the change causes, in order; the view makes them
// (see View::MakeCalls). Pure code: recorded event sequences are tested
// natively. UI thread, as the view that owns it.
//
// Own navigations: after the view asks for a navigation (BeginOwnNavigation)
// load events still coming for the document before belong to that document
// until the browser reports the navigation started. The page's first
// document is not waited for when the view opens, so a navigation asked for
// at once overlaps its load; while both are on their way a main-frame event
// is told apart by the navigation's loader id.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/view/frame_tree.h"
#include "engine/view/page_events.h"

namespace engine {

struct LoadState {
  bool loading = false;
  bool succeeded = false;
  bool failed = false;
  bool completed = false;
  bool documentReady = false;
};

// A routine call a page event causes. The frame's handle, address and the
// load's outcome are read when the call is made, as the page state is then.
struct PageCall {
  enum class Kind {
    kUrlChanged,             // frameId: the address routines
    kDocumentReady,          // frameId: the document-ready routines
    kLoadFinished,           // the load routine (see PageState::Outcome)
    kTitleChanged,           // the title routine
    kContextCreated,         // frameId, contextId, worldId
    kContextReleased,        // frameId, contextId, worldId
    kCookiesMayHaveChanged,  // the cookie jar file is brought up to date
    kMainDocumentReady,      // an editable view's new document is made editable
  };
  Kind kind;
  std::string frameId;
  int contextId = 0;
  int worldId = 0;

  bool operator==(const PageCall& other) const {
    return kind == other.kind && frameId == other.frameId && contextId == other.contextId && worldId == other.worldId;
  }
};

class PageState {
 public:
  using Calls = std::vector<PageCall>;

  // How a finished load ended, as the load routine is told.
  struct Outcome {
    enum class End { kSucceeded, kFailed, kCanceled } end = End::kSucceeded;
    std::string reason;  // empty when it succeeded
  };

  // A page event: the state changes, and the routine calls it causes.
  Calls Apply(const PageEvent& event);

  // What the view does to its page.
  // The page is open: its main frame has the page's target id.
  void Opened(const std::string& targetId);
  // Whether the page's first document is still loading (see above).
  void FirstDocumentLoading(bool loading) { firstDocumentLoading_ = loading; }
  // A navigation the view asked for; its number is what its answer names.
  std::uint64_t BeginOwnNavigation();
  // The browser's answer to an own navigation: an error ends its wait, and
  // ends the load as failed unless the navigation was aborted (by a newer
  // one, say). The answer to an older navigation changes nothing. The error
  // page the browser then shows in its place leaves the load as it ended.
  Calls OwnNavigationAnswered(std::uint64_t number, const std::string& error);
  // An own navigation the browser refused at once (a history entry).
  void OwnNavigationRefused() { awaitingStart_ = false; }
  // HTML the view loaded itself is in place, titled `title`.
  void HtmlLoaded(const std::string& title);
  // The view has another page now: nothing is known of it.
  void NewPage();
  // Why a frame's next document is requested ("reload", "anchorClick", ...;
  // empty when the page did not say), once.
  std::string TakeNavigationReason(const std::string& frameId);

  const LoadState& Load() const { return load_; }
  Outcome LoadOutcome() const;
  const std::string& Url() const { return url_; }
  const std::string& Title() const { return title_; }
  const std::string& Caret() const { return caret_; }
  bool Crashed() const { return crashed_; }
  // Whether the main frame waits for its next document.
  bool Navigating() const { return navigating_; }
  FrameTree& Frames() { return frames_; }
  const FrameTree& Frames() const { return frames_; }

  // One function per event (see Apply).
  Calls On(const page::FrameStartedNavigating& event);
  Calls On(const page::FrameStartedLoading& event);
  Calls On(const page::FrameNavigated& event);
  Calls On(const page::NavigatedWithinDocument& event);
  Calls On(const page::FrameAttached& event);
  Calls On(const page::FrameDetached& event);
  Calls On(const page::FrameRequestedNavigation& event);
  Calls On(const page::DomContentEventFired& event);
  Calls On(const page::LoadEventFired& event);
  Calls On(const page::FrameStoppedLoading& event);
  Calls On(const page::DocumentParsed& event);
  Calls On(const page::RendererCrashed& event);
  Calls On(const page::ContextCreated& event);
  Calls On(const page::ContextDestroyed& event);
  Calls On(const page::ContextsCleared& event);
  Calls On(const page::TitleReported& event);
  Calls On(const page::CaretReported& event);

 private:
  void ResetLoad(bool loading);
  // Ends the load; false when it had ended already.
  bool EndLoad();
  // Whether a main-frame event may be the first document's rather than that
  // of the navigation the view asked for.
  bool MayBeFirstDocument() const { return awaitingStart_ && firstDocumentLoading_; }
  static Calls Released(const FrameTree::Contexts& contexts);

  LoadState load_;
  bool navigating_ = false;
  bool awaitingStart_ = false;  // an own navigation the browser has not yet reported started
  bool firstDocumentLoading_ = false;
  std::string ownLoaderId_;  // of the own navigation, once it has started beside the first document
  // Counts own navigations: the answer to an older one must not end the
  // newer one's wait.
  std::uint64_t ownNavigations_ = 0;
  bool crashed_ = false;
  std::string url_ = "about:blank";
  std::string title_;
  std::string caret_;
  std::string failReason_;  // why the current load failed
  // The browser's error page for a navigation that failed is (to be) shown:
  // its load is not a load of its own.
  bool showingErrorPage_ = false;
  std::string navigatingTo_;                              // the address the main frame's latest navigation goes to
  std::map<std::string, std::string> navigationReasons_;  // frame id -> why it navigates
  FrameTree frames_;
};

}  // namespace engine
