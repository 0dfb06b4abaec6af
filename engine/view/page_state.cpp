#include "engine/view/page_state.h"

#include <utility>

namespace engine {
namespace {

constexpr char kAborted[] = "net::ERR_ABORTED";

PageCall CallOf(PageCall::Kind kind, std::string frameId = {}) { return PageCall{kind, std::move(frameId)}; }

}  // namespace

PageState::Calls PageState::Apply(const PageEvent& event) {
  return std::visit([this](const auto& e) { return On(e); }, event);
}

void PageState::Opened(const std::string& targetId) { frames_.SetFrame(targetId, url_, true); }

std::uint64_t PageState::BeginOwnNavigation() {
  showingErrorPage_ = false;
  navigatingTo_.clear();
  ResetLoad(true);
  awaitingStart_ = true;
  ownLoaderId_.clear();
  return ++ownNavigations_;
}

PageState::Calls PageState::OwnNavigationAnswered(std::uint64_t number, const std::string& error) {
  if (number != ownNavigations_ || error.empty()) return {};
  navigating_ = awaitingStart_ = false;
  if (error == kAborted) return {};
  load_.failed = true;
  failReason_ = error;
  showingErrorPage_ = true;
  // The routine is told the address that failed, before the error page
  // that shows it is in place.
  if (!navigatingTo_.empty()) url_ = navigatingTo_;
  // The error page may have loaded already (the answer trails it): the load
  // ended then, as failed; only its reason was missing.
  if (!EndLoad()) return {};
  return {CallOf(PageCall::Kind::kLoadFinished)};
}

void PageState::HtmlLoaded(const std::string& title) {
  title_ = title;
  load_ = LoadState{false, true, false, true, true};
  awaitingStart_ = showingErrorPage_ = false;
}

void PageState::NewPage() {
  ++ownNavigations_;  // what the page before was asked to load is of no concern now
  load_ = LoadState{};
  navigating_ = awaitingStart_ = crashed_ = firstDocumentLoading_ = showingErrorPage_ = false;
  url_ = "about:blank";
  navigatingTo_.clear();
  title_.clear();
  caret_.clear();
  frames_.Clear();
}

std::string PageState::TakeNavigationReason(const std::string& frameId) {
  const auto it = navigationReasons_.find(frameId);
  if (it == navigationReasons_.end()) return {};
  std::string reason = std::move(it->second);
  navigationReasons_.erase(it);
  return reason;
}

PageState::Outcome PageState::LoadOutcome() const {
  Outcome outcome;
  if (!load_.failed) return outcome;
  outcome.end = failReason_ == kAborted ? Outcome::End::kCanceled : Outcome::End::kFailed;
  outcome.reason = failReason_.empty() ? "net::ERR_FAILED" : failReason_;
  return outcome;
}

void PageState::ResetLoad(bool loading) {
  load_ = LoadState{};
  load_.loading = loading;
  failReason_.clear();
}

bool PageState::EndLoad() {
  if (load_.completed) return false;
  load_.loading = false;
  load_.completed = true;
  load_.succeeded = !load_.failed;
  return true;
}

PageState::Calls PageState::On(const page::FrameStartedNavigating& event) {
  if (!frames_.IsMain(event.frameId)) return {};
  navigating_ = true;
  showingErrorPage_ = false;  // the browser's error page comes without a start of its own
  navigatingTo_ = event.url;
  // The first document began before the view was told of navigations: this
  // one is the view's own.
  if (MayBeFirstDocument()) ownLoaderId_ = event.loaderId;
  return {};
}

PageState::Calls PageState::On(const page::FrameStartedLoading& event) {
  if (!frames_.IsMain(event.frameId) || MayBeFirstDocument()) return {};
  if (showingErrorPage_) return {};
  ResetLoad(true);
  awaitingStart_ = false;
  return {};
}

PageState::Calls PageState::On(const page::FrameNavigated& event) {
  if (event.main && MayBeFirstDocument()) {
    // Browsers that do not announce a navigation's start leave the address:
    // the first document is a blank page.
    const bool own = ownLoaderId_.empty() ? event.url != "about:blank" : event.loaderId == ownLoaderId_;
    if (!own) return {};
  }
  frames_.SetFrame(event.frameId, event.url, event.main);
  if (event.main) {
    navigating_ = false;
    awaitingStart_ = false;  // also a page restored from the back-forward cache
    // The browser shows its own error page for an address it could not load.
    url_ = event.unreachableUrl.value_or(event.url);
    if (event.unreachableUrl) {
      load_.failed = true;
      load_.succeeded = false;
    } else {
      showingErrorPage_ = false;
    }
  }
  return {CallOf(PageCall::Kind::kUrlChanged, event.frameId)};
}

PageState::Calls PageState::On(const page::NavigatedWithinDocument& event) {
  frames_.SetFrame(event.frameId, event.url, false);
  if (frames_.IsMain(event.frameId)) {
    url_ = frames_.Url(event.frameId);
    awaitingStart_ = false;
  }
  return {CallOf(PageCall::Kind::kUrlChanged, event.frameId)};
}

PageState::Calls PageState::On(const page::FrameAttached& event) {
  frames_.Attach(event.frameId);
  return {};
}

PageState::Calls PageState::On(const page::FrameDetached& event) {
  frames_.Detach(event.frameId, event.swapped);
  return {};
}

PageState::Calls PageState::On(const page::FrameRequestedNavigation& event) {
  navigationReasons_[event.frameId] = event.reason;
  return {};
}

PageState::Calls PageState::On(const page::DomContentEventFired&) {
  if (MayBeFirstDocument()) return {};
  load_.documentReady = true;
  return {CallOf(PageCall::Kind::kMainDocumentReady)};
}

PageState::Calls PageState::On(const page::LoadEventFired&) {
  // The page before the one asked for finishing its load.
  if (awaitingStart_) return {};
  const bool wasCompleted = load_.completed;
  load_.documentReady = true;
  load_.loading = false;
  load_.completed = true;
  load_.succeeded = !load_.failed;
  Calls calls{CallOf(PageCall::Kind::kCookiesMayHaveChanged)};
  if (!wasCompleted) calls.push_back(CallOf(PageCall::Kind::kLoadFinished));
  return calls;
}

PageState::Calls PageState::On(const page::FrameStoppedLoading& event) {
  if (awaitingStart_ || !frames_.IsMain(event.frameId)) return {};
  navigating_ = false;
  if (!EndLoad()) return {};
  return {CallOf(PageCall::Kind::kLoadFinished)};
}

PageState::Calls PageState::On(const page::DocumentParsed& event) {
  if (frames_.IsMain(event.frameId) && MayBeFirstDocument()) return {};
  return {CallOf(PageCall::Kind::kDocumentReady, event.frameId)};
}

PageState::Calls PageState::On(const page::RendererCrashed&) {
  // A crash ends the load as a failure even when the browser had called the
  // load finished before it (the crash page's own load).
  const bool endsLoad = !load_.completed || !load_.failed;
  crashed_ = true;
  title_.clear();
  caret_.clear();
  load_.loading = false;
  load_.completed = true;
  load_.failed = true;
  load_.succeeded = false;
  if (failReason_.empty()) failReason_ = "the page's renderer ended";
  if (!endsLoad) return {};
  return {CallOf(PageCall::Kind::kLoadFinished)};
}

PageState::Calls PageState::On(const page::ContextCreated& event) {
  frames_.AddContext(event.contextId, event.frameId, event.isDefault);
  return {PageCall{PageCall::Kind::kContextCreated, event.frameId, event.contextId, event.isDefault ? 0 : 1}};
}

PageState::Calls PageState::On(const page::ContextDestroyed& event) {
  return Released(frames_.RemoveContext(event.contextId));
}

PageState::Calls PageState::On(const page::ContextsCleared&) { return Released(frames_.ClearContexts()); }

PageState::Calls PageState::Released(const FrameTree::Contexts& contexts) {
  Calls calls;
  for (const auto& [contextId, context] : contexts)
    calls.push_back(PageCall{PageCall::Kind::kContextReleased, context.frameId, contextId, context.worldId});
  return calls;
}

PageState::Calls PageState::On(const page::TitleReported& event) {
  title_ = event.title;
  return {CallOf(PageCall::Kind::kTitleChanged)};
}

PageState::Calls PageState::On(const page::CaretReported& event) {
  caret_ = event.caret;
  return {};
}

}  // namespace engine
