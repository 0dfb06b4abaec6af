// Events of the Page domain: frames, navigation, loading, dialogs and the
// windows a page opens.
#include <map>
#include <string_view>

#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"
#include "engine/view/call_string.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"
#include "engine/view/view_events.h"

namespace engine {
namespace {

std::string FrameIdOf(const Json& params) { return params.value("frameId", std::string()); }

wkeWindowFeatures Features(const Json& list) {
  wkeWindowFeatures features{};
  features.menuBarVisible = features.statusBarVisible = features.toolBarVisible = features.locationBarVisible = 1;
  features.scrollbarsVisible = features.resizable = 1;
  static const std::map<std::string_view, int wkeWindowFeatures::*> kKeys = {
      {"left", &wkeWindowFeatures::x},
      {"screenx", &wkeWindowFeatures::x},
      {"top", &wkeWindowFeatures::y},
      {"screeny", &wkeWindowFeatures::y},
      {"width", &wkeWindowFeatures::width},
      {"innerwidth", &wkeWindowFeatures::width},
      {"height", &wkeWindowFeatures::height},
      {"innerheight", &wkeWindowFeatures::height},
      {"menubar", &wkeWindowFeatures::menuBarVisible},
      {"status", &wkeWindowFeatures::statusBarVisible},
      {"toolbar", &wkeWindowFeatures::toolBarVisible},
      {"location", &wkeWindowFeatures::locationBarVisible},
      {"scrollbars", &wkeWindowFeatures::scrollbarsVisible},
      {"resizable", &wkeWindowFeatures::resizable},
      {"fullscreen", &wkeWindowFeatures::fullscreen}};
  for (const Json& item : list) {
    if (!item.is_string()) continue;
    const std::string entry = item.get<std::string>();
    const auto eq = entry.find('=');
    const auto key = kKeys.find(std::string_view(entry).substr(0, eq));
    if (key != kKeys.end()) features.*(key->second) = eq == std::string::npos ? 1 : std::atoi(entry.c_str() + eq + 1);
  }
  return features;
}

}  // namespace

class PageEvents {
 public:
  explicit PageEvents(View& view) : view_(view), host_(view.host_), id_(view.id_) {}
  void Handle(const std::string& method, const Json& params);

 private:
  void StartedNavigating(const Json& params);
  void StartedLoading(const Json& params);
  void Navigated(const Json& params);
  void NavigatedWithinDocument(const Json& params);
  void Attached(const Json& params) { view_.frames_.Attach(FrameIdOf(params)); }
  void Detached(const Json& params);
  void RequestedNavigation(const Json& params);
  void DomContentEventFired(const Json& params);
  void LoadEventFired(const Json& params);
  void StoppedLoading(const Json& params);
  void LifecycleEvent(const Json& params);
  void DialogOpening(const Json& params);
  void WindowOpen(const Json& params);
  // The address routines of a frame that has a new address.
  void UrlChanged(const std::string& frameId);
  // Whether a main-frame event may be the page's first document's rather
  // than the navigation the view has asked for (see View::WatchFirstDocument).
  bool MayBeFirstDocument() const { return view_.awaitingStart_ && view_.firstDocumentLoading_; }

  View& view_;
  ViewHost& host_;
  const std::uint32_t id_;
};

void HandlePageEvent(View& view, const std::string& method, const Json& params) {
  PageEvents(view).Handle(method, params);
}

void PageEvents::Handle(const std::string& method, const Json& params) {
  using Handler = void (PageEvents::*)(const Json&);
  static const std::map<std::string_view, Handler> kEvents = {
      {cdp::kPageFrameStartedNavigating, &PageEvents::StartedNavigating},
      {cdp::kPageFrameStartedLoading, &PageEvents::StartedLoading},
      {cdp::kPageFrameNavigated, &PageEvents::Navigated},
      {cdp::kPageNavigatedWithinDocument, &PageEvents::NavigatedWithinDocument},
      {cdp::kPageFrameAttached, &PageEvents::Attached},
      {cdp::kPageFrameDetached, &PageEvents::Detached},
      {cdp::kPageFrameRequestedNavigation, &PageEvents::RequestedNavigation},
      {cdp::kPageDomContentEventFired, &PageEvents::DomContentEventFired},
      {cdp::kPageLoadEventFired, &PageEvents::LoadEventFired},
      {cdp::kPageFrameStoppedLoading, &PageEvents::StoppedLoading},
      {cdp::kPageLifecycleEvent, &PageEvents::LifecycleEvent},
      {cdp::kPageJavascriptDialogOpening, &PageEvents::DialogOpening},
      {cdp::kPageWindowOpen, &PageEvents::WindowOpen}};
  const auto event = kEvents.find(method);
  if (event != kEvents.end()) (this->*(event->second))(params);
}

void PageEvents::StartedNavigating(const Json& params) {
  if (!view_.frames_.IsMain(FrameIdOf(params))) return;
  view_.navigating_ = true;
  // The first document began before the view was told of navigations: this
  // one is the view's own.
  if (MayBeFirstDocument()) view_.ownLoaderId_ = params.value("loaderId", std::string());
}

void PageEvents::StartedLoading(const Json& params) {
  if (!view_.frames_.IsMain(FrameIdOf(params)) || MayBeFirstDocument()) return;
  view_.ResetLoad(true);
  view_.awaitingStart_ = false;
}

void PageEvents::Navigated(const Json& params) {
  const Json& frame = params.value("frame", Json::object());
  const std::string frameId = frame.value("id", std::string());
  const std::string address = frame.value("url", std::string()) + frame.value("urlFragment", std::string());
  const bool main = !frame.contains("parentId");
  if (main && MayBeFirstDocument()) {
    // Browsers that do not announce a navigation's start leave the address:
    // the first document is a blank page.
    const std::string loaderId = frame.value("loaderId", std::string());
    const bool own = view_.ownLoaderId_.empty() ? address != "about:blank" : loaderId == view_.ownLoaderId_;
    if (!own) return;
  }
  view_.frames_.SetFrame(frameId, address, main);
  if (main) {
    view_.navigating_ = false;
    view_.awaitingStart_ = false;  // also a page restored from the back-forward cache
    // The browser shows its own error page for an address it could not load.
    view_.url_ = frame.contains("unreachableUrl") ? frame.value("unreachableUrl", address) : address;
    if (frame.contains("unreachableUrl")) view_.load_.failed = true;
  }
  UrlChanged(frameId);
}

void PageEvents::NavigatedWithinDocument(const Json& params) {
  const std::string frameId = FrameIdOf(params);
  view_.frames_.SetFrame(frameId, params.value("url", std::string()), false);
  if (view_.frames_.IsMain(frameId)) {
    view_.url_ = view_.frames_.Url(frameId);
    view_.awaitingStart_ = false;
  }
  UrlChanged(frameId);
}

void PageEvents::UrlChanged(const std::string& frameId) {
  const ViewRoutines& routines = view_.routines;
  const bool main = view_.frames_.IsMain(frameId);
  if (main && routines.url) {
    const auto routine = routines.url;
    CallString url(view_.url_);
    if (!CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param, url); })) return;
  }
  if (!routines.url2) return;
  const auto routine = routines.url2;
  CallString url(main ? view_.url_ : view_.frames_.Url(frameId));
  const std::uint32_t frame = view_.frames_.Handle(frameId);
  CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param, frame, url); });
}

void PageEvents::Detached(const Json& params) {
  view_.frames_.Detach(FrameIdOf(params), params.value("reason", std::string()) == "swap");
}

void PageEvents::RequestedNavigation(const Json& params) {
  view_.navigationReasons_[FrameIdOf(params)] = params.value("reason", std::string());
}

void PageEvents::DomContentEventFired(const Json&) {
  if (MayBeFirstDocument()) return;
  view_.load_.documentReady = true;
  if (view_.settings.editable) view_.Send(cdp::kRuntimeEvaluate, {{"expression", "document.designMode='on'"}});
}

void PageEvents::LoadEventFired(const Json&) {
  // The page before the one asked for finishing its load.
  if (view_.awaitingStart_) return;
  LoadState& load = view_.load_;
  const bool wasCompleted = load.completed;
  load.documentReady = true;
  load.loading = false;
  load.completed = true;
  load.succeeded = !load.failed;
  host_.NoteCookiesMayHaveChanged();
  if (!wasCompleted) view_.FinishLoad();
}

void PageEvents::StoppedLoading(const Json& params) {
  if (view_.awaitingStart_ || !view_.frames_.IsMain(FrameIdOf(params))) return;
  view_.navigating_ = false;
  LoadState& load = view_.load_;
  if (load.completed) return;
  load.loading = false;
  load.completed = true;
  load.succeeded = !load.failed;
  view_.FinishLoad();
}

void PageEvents::LifecycleEvent(const Json& params) {
  if (params.value("name", std::string()) != "DOMContentLoaded") return;
  const ViewRoutines& routines = view_.routines;
  const std::string frameId = FrameIdOf(params);
  if (view_.frames_.IsMain(frameId) && MayBeFirstDocument()) return;
  if (view_.frames_.IsMain(frameId) && routines.documentReady) {
    const auto routine = routines.documentReady;
    if (!CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param); })) return;
  }
  if (!routines.documentReady2) return;
  const auto routine = routines.documentReady2;
  const std::uint32_t frame = view_.frames_.Handle(frameId);
  CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param, frame); });
}

void PageEvents::DialogOpening(const Json& params) {
  const ViewRoutines& routines = view_.routines;
  const std::string session = view_.sessionId_;
  const std::string type = params.value("type", std::string());
  const std::string message = params.value("message", std::string());
  const std::string defaultText = params.value("defaultPrompt", std::string());
  bool accept = true;
  std::string promptText = defaultText;
  CallString text(message);
  if (type == "alert" && routines.alert) {
    const auto routine = routines.alert;
    CallRoutine(host_, id_, [&] { routine.fn(id_, routine.param, text); });
  } else if ((type == "confirm" || type == "beforeunload") && routines.confirm) {
    const auto routine = routines.confirm;
    CallRoutine(host_, id_, [&] { accept = routine.fn(id_, routine.param, text) & 0xFF; });
  } else if (type == "prompt" && routines.prompt) {
    const auto routine = routines.prompt;
    CallString preset(defaultText), result(defaultText);
    CallRoutine(host_, id_, [&] { accept = routine.fn(id_, routine.param, text, preset, result) & 0xFF; });
    const char* answer = ProcessStrings().Utf8(result);
    promptText = answer ? answer : "";
  } else {
    // Shown as a browser would show it: a message box owned by the host window.
    const std::wstring wide = Utf8ToWide(message);
    if (type == "alert")
      MessageBoxW(view_.host, wide.c_str(), L"", MB_OK);
    else
      accept = MessageBoxW(view_.host, wide.c_str(), L"", MB_OKCANCEL) == IDOK;
  }
  // Answered even when a routine destroyed the view: the page's session
  // may still be waiting on it.
  Json answer = {{"accept", accept}};
  if (type == "prompt") answer["promptText"] = promptText;
  host_.Send(cdp::kPageHandleJavaScriptDialog, answer, session);
}

void PageEvents::WindowOpen(const Json& params) {
  // A link the DevTools front end opens (its help pages) must not replace
  // the front end in its window.
  if (view_.inspects) return;
  const std::string address = params.value("url", std::string());
  const auto routine = view_.routines.createView;
  if (!view_.settings.newWindowNavigation || !routine) {
    // No place of its own to go: the page opens in this view.
    if (!address.empty() && address != "about:blank") view_.Navigate(address);
    return;
  }
  const wkeWindowFeatures features = Features(params.value("windowFeatures", Json::array()));
  CallString url(address);
  const int type = params.value("userGesture", false) ? WKE_NAVIGATION_TYPE_LINKCLICK : WKE_NAVIGATION_TYPE_OTHER;
  wkeWebView target = 0;
  CallRoutine(host_, id_, [&] { target = routine.fn(id_, routine.param, type, url, &features); });
  if (View* other = target ? host_.FindView(target) : nullptr) other->Navigate(address);
}

bool View::FinishLoad() {
  if (!routines.loadingFinish) return true;
  const auto routine = routines.loadingFinish;
  int result = WKE_LOADING_SUCCEEDED;
  std::string reason;
  if (load_.failed) {
    result = failReason_ == "net::ERR_ABORTED" ? WKE_LOADING_CANCELED : WKE_LOADING_FAILED;
    reason = failReason_.empty() ? "net::ERR_FAILED" : failReason_;
  }
  CallString url(url_), why(reason);
  const std::uint32_t id = id_;
  return CallRoutine(host_, id, [&] { routine.fn(id, routine.param, url, result, why); }) != nullptr;
}

}  // namespace engine
