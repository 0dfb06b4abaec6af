#include "engine/view/view.h"

#include <algorithm>
#include <cmath>

#include "base/base64.h"
#include "base/pixel_scale.h"
#include "engine/network/socks_relay.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"
#include "engine/support/ui_thread.h"
#include "engine/view/page_calls.h"
#include "engine/view/page_scripts.h"

namespace engine {

Json ScreencastParams() {
  // PNG keeps the page's colours exact (an inspection tool reads them); the
  // browser encodes it nearly as fast as JPEG.
  return {{"format", "png"}, {"maxWidth", 16384}, {"maxHeight", 16384}};
}

View::View(ViewHost& owner, std::string targetId, std::string sessionId)
    : host_(owner), targetId_(std::move(targetId)), sessionId_(std::move(sessionId)) {}

void View::KeepProxyRelay(std::unique_ptr<SocksRelay> relay) { proxyRelay_ = std::move(relay); }

View::~View() { host_.ForgetFrames(id_); }

CdpResult View::Call(const std::string& method, Json params, std::chrono::milliseconds timeout) {
  AssertUiThread();
  return host_.Call(method, std::move(params), sessionId_, timeout);
}

BrowserCall View::Caller() {
  return [this](const std::string& method, Json params) { return Call(method, std::move(params)); };
}

void View::Send(const std::string& method, Json params) { host_.Send(method, std::move(params), sessionId_); }

bool View::Open() {
  // Sent together and waited for once, below.
  for (const char* domain : {cdp::kPageEnable, cdp::kRuntimeEnable, cdp::kInspectorEnable})
    host_.Send(domain, Json::object(), sessionId_);
  host_.Send(cdp::kEmulationSetFocusEmulationEnabled, {{"enabled", true}}, sessionId_);
  ApplyMetrics(false);
  // The cursor under the mouse, the title, the hovered link, media loads
  // and the caret have no protocol event: scripts of ours report them
  // through bindings as they change. Both live in a world of our own, which
  // shares the page's document but not its script: the page can neither
  // call the bindings nor change what the scripts rely on.
  for (const char* bindingName : {binding::kCursor, binding::kTitle, binding::kHover, binding::kMedia, binding::kCaret})
    host_.Send(cdp::kRuntimeAddBinding, {{"name", bindingName}, {"executionContextName", binding::kWatchWorld}},
               sessionId_);
  for (const std::string& script : {CursorWatchScript(), PageWatchScript(), CaretWatchScript()})
    host_.Send(cdp::kPageAddScriptToEvaluateOnNewDocument,
               {{"source", script}, {"worldName", binding::kWatchWorld}, {"runImmediately", true}}, sessionId_);
  host_.Send(cdp::kPageSetLifecycleEventsEnabled, {{"enabled", true}}, sessionId_);
  host_.Send(cdp::kPageStartScreencast, ScreencastParams(), sessionId_);
  // A page's main frame has the page's target id; its frames below come
  // with their events.
  state_.Opened(targetId_);
  WatchFirstDocument();
  // A navigation that reaches a page whose renderer has not yet taken the
  // domains above commits without their events: the renderer's answer to a
  // script sent after them is waited for (on a browser just started, most of
  // the wait is the renderer's start).
  return Call(cdp::kRuntimeEvaluate, {{"expression", "0"}}).ok;
}

void View::WatchFirstDocument() {
  // The page's first document is not waited for: a navigation asked for at
  // once overlaps its load. Its load events trail the browser's own, so
  // until that document has finished its load (and its event has gone out,
  // hence the timer), they are told apart from those of the navigation (see
  // PageEvents).
  state_.FirstDocumentLoading(true);
  host_.Send(cdp::kRuntimeEvaluate,
             {{"expression",
               "document.readyState==='complete'||new Promise(function(r){"
               "addEventListener('load',function(){setTimeout(function(){r(true)},0)},{once:true})})"},
              {"awaitPromise", true}},
             sessionId_, [&host = host_, id = id_, session = sessionId_](CdpResult&&) {
               // Answered as well when the document went before its load.
               View* view = host.FindView(id);
               if (view && view->sessionId_ == session) view->state_.FirstDocumentLoading(false);
             });
}

void View::Reopen() {
  Open();
  ApplySettings();
  UpdateFetch();
}

void View::ReplaceCrashedPage() {
  if (!state_.Crashed()) return;
  if (host_.ReplacePage(*this, browserContextId_)) Reopen();
}

bool View::RefreshFromFrameTree() {
  const CdpResult tree = Call(cdp::kPageGetFrameTree);
  if (!tree.ok) return false;
  std::function<void(const Json&)> visit = [&](const Json& node) {
    if (!node.contains("frame")) return;
    const Json& frame = node["frame"];
    const std::string id = frame.value("id", std::string());
    Frames().SetFrame(id, frame.value("url", std::string()), !frame.contains("parentId"));
    if (node.contains("childFrames"))
      for (const Json& child : node["childFrames"]) visit(child);
  };
  visit(tree.value.value("frameTree", Json::object()));
  return !Frames().MainId().empty();
}

void View::OnPageEvent(const PageEvent& event) {
  AssertUiThread();
  MakePageCalls(host_, id_, state_.Apply(event));
}

void View::AddOverride(RequestOverride entry) {
  overrides_->Add(std::move(entry));
  UpdateFetch();
}

void View::UpdateFetch() {
  const bool wanted = routines.NeedRequests();
  overrides_->SetRoutinesWanted(wanted);
  std::string user, password;
  const bool login = overrides_->Login(user, password);
  if (wanted || login || !overrides_->Empty()) {
    // The response stage is asked for per request (interceptResponse), so
    // only hooked requests pay for it. Waited for, as other clients do: a
    // navigation sent right behind it is not sure to be paused yet (a post
    // would go out as a plain GET).
    CallIgnoringAnswer(cdp::kFetchEnable,
                       {{"patterns", Json::array({{{"urlPattern", "*"}, {"requestStage", "Request"}}})},
                        {"handleAuthRequests", login}});
  } else {
    host_.Send(cdp::kFetchDisable, Json::object(), sessionId_);
  }
}

int View::TakeNavigationType(const std::string& frameId, const std::string& method) {
  const std::string reason = state_.TakeNavigationReason(frameId);
  if (method == "POST")
    return reason == "reload" ? WKE_NAVIGATION_TYPE_FORMRESUBMITT : WKE_NAVIGATION_TYPE_FORMSUBMITTE;
  if (reason == "anchorClick") return WKE_NAVIGATION_TYPE_LINKCLICK;
  if (reason == "formSubmissionGet") return WKE_NAVIGATION_TYPE_FORMSUBMITTE;
  if (reason == "reload") return WKE_NAVIGATION_TYPE_RELOAD;
  if (reason == "historyNavigation") return WKE_NAVIGATION_TYPE_BACKFORWARD;
  return WKE_NAVIGATION_TYPE_OTHER;
}

void View::Rebind(std::string targetId, std::string sessionId, std::string browserContextId) {
  targetId_ = std::move(targetId);
  sessionId_ = std::move(sessionId);
  browserContextId_ = std::move(browserContextId);
  state_.NewPage();
  host_.ForgetFrames(id_);
}

void View::Navigate(const std::string& url) {
  ReplaceCrashedPage();
  const std::uint64_t number = state_.BeginOwnNavigation();
  host_.Send(cdp::kPageNavigate, {{"url", url}}, sessionId_, [&host = host_, id = id_, number](CdpResult&& result) {
    View* view = host.FindView(id);
    if (!view) return;
    const PageState::Calls calls = view->state_.OwnNavigationAnswered(
        number, result.ok ? result.value.value("errorText", std::string()) : result.error);
    MakePageCalls(host, id, calls);
  });
}

void View::LoadHtml(const std::string& htmlUtf8) {
  ReplaceCrashedPage();
  CallIgnoringAnswer(cdp::kPageNavigate, {{"url", "about:blank"}});
  CallIgnoringAnswer(cdp::kPageSetDocumentContent, {{"frameId", Frames().MainId()}, {"html", htmlUtf8}});
  // The watch's world of the frame is the one its scripts run in.
  const CdpResult world =
      Call(cdp::kPageCreateIsolatedWorld, {{"frameId", Frames().MainId()}, {"worldName", binding::kWatchWorld}});
  if (world.ok)
    host_.Send(cdp::kRuntimeEvaluate,
               {{"expression", CaretWatchScript(true)}, {"contextId", world.value.value("executionContextId", 0)}},
               sessionId_);
  // The page reports its new title a moment later; a caller may ask at once.
  const CdpResult title = Call(cdp::kRuntimeEvaluate, {{"expression", "document.title"}, {"returnByValue", true}});
  std::string text = state_.Title();
  if (title.ok) text = title.value.value("result", Json::object()).value("value", text);
  state_.HtmlLoaded(text);
}

void View::LoadHtmlWithBaseUrl(const std::string& htmlUtf8, const std::string& baseUrl) {
  AddOverride({RequestOverride::Kind::kAnswerHtml, baseUrl, htmlUtf8});
  Navigate(baseUrl);
}

void View::PostUrl(const std::string& url, const std::string& body) {
  AddOverride({RequestOverride::Kind::kPost, url, body});
  Navigate(url);
}

void View::Reload() {
  if (state_.Crashed()) {
    // The new page has no history: it loads what the crashed one showed.
    const std::string address = state_.Url();
    Navigate(address);
    return;
  }
  state_.BeginOwnNavigation();
  host_.Send(cdp::kPageReload, Json::object(), sessionId_);
}

void View::StopLoading() { CallIgnoringAnswer(cdp::kPageStopLoading); }

bool View::GoBy(int step, bool justAsk) {
  const CdpResult history = Call(cdp::kPageGetNavigationHistory);
  if (!history.ok) return false;
  const int current = history.value.value("currentIndex", -1);
  const Json& entries = history.value.value("entries", Json::array());
  // The blank page every view starts with is not a place to go back to.
  const int first = !entries.empty() && entries[0].value("url", std::string()) == "about:blank" ? 1 : 0;
  const int target = current + step;
  if (current < 0 || target < first || target >= static_cast<int>(entries.size())) return false;
  if (justAsk) return true;
  state_.BeginOwnNavigation();
  if (Call(cdp::kPageNavigateToHistoryEntry, {{"entryId", entries[target].value("id", 0)}}).ok) return true;
  state_.OwnNavigationRefused();
  return false;
}

View::ScriptAnswer View::RunFunctionBody(const std::string& bodyUtf8, std::uint32_t frameHandle,
                                         std::chrono::milliseconds timeout) {
  // The browser may hold a script back (a page on its way, a busy or
  // stopped renderer) and hand it on after the caller has given up: a run
  // carries its deadline and does nothing once it has passed. Not a user
  // gesture: the page's popup blocker treats it as any script.
  Json params = {{"expression", "String((function(){if(Date.now()>" + std::to_string(DeadlineMs(timeout)) +
                                    ")throw 0;" + bodyUtf8 + "\n})())"},
                 {"returnByValue", true},
                 {"awaitPromise", false}};
  std::string frameId = Frames().MainId();
  if (frameHandle != 0) {
    const std::string* frame = Frames().FrameOfHandle(frameHandle);
    if (!frame) return {};
    frameId = *frame;
  }
  const std::optional<int> context = Frames().DefaultContext(frameId);
  if (context)
    params["contextId"] = *context;
  else if (frameHandle != 0)
    return {};
  const CdpResult result = Call(cdp::kRuntimeEvaluate, std::move(params), timeout);
  if (!result.ok || result.value.contains("exceptionDetails")) return {};
  const Json& value = result.value.value("result", Json::object());
  return {true, value.value("value", std::string())};
}

std::int64_t View::DeadlineMs(std::chrono::milliseconds& timeout) const {
  // The browser holds scripts back while the page waits for a new document;
  // a server that never answers must not hold the caller for long.
  if (state_.Navigating()) timeout = std::min(timeout, kScriptWhileNavigatingTimeout);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::int64_t ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr std::int64_t kUnixEpochTicks = 116444736000000000;  // 1970-01-01 in 100-ns ticks since 1601
  return (ticks - kUnixEpochTicks) / 10000 + timeout.count();
}

std::int64_t View::RunToValue(const std::string& bodyUtf8, std::uint32_t frameHandle) {
  ScriptAnswer answer = RunFunctionBody(bodyUtf8, frameHandle, kScriptTimeout);
  return host_.AddScriptValue(answer.ok ? Utf8ToUtf16(answer.text) : u"undefined");
}

bool View::Title(std::string& title) const {
  if (state_.Crashed() || !host_.SessionAlive(sessionId_)) return false;
  title = state_.Title();
  return true;
}

std::uint32_t View::MainFrameHandle() {
  if (Frames().MainId().empty()) RefreshFromFrameTree();
  return Frames().Handle(Frames().MainId());
}

void View::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  host_.ForgetFrames(id_);
  ApplyMetrics();
}

void View::ApplyMetrics(bool wait) {
  // Zoom as a browser zooms: the page lays out in fewer CSS pixels and is
  // drawn at the window's size.
  const double zoom = settings.zoom > 0.01f ? settings.zoom : 1.0;
  Json metrics = {{"width", static_cast<int>(std::lround(width_ / zoom))},
                  {"height", static_cast<int>(std::lround(height_ / zoom))},
                  {"deviceScaleFactor", zoom},
                  {"mobile", false}};
  if (wait)
    CallIgnoringAnswer(cdp::kEmulationSetDeviceMetricsOverride, std::move(metrics));
  else
    Send(cdp::kEmulationSetDeviceMetricsOverride, std::move(metrics));
}

void View::ApplySettings() {
  if (!settings.userAgent.empty()) {
    Json params = {{"userAgent", settings.userAgent}};
    if (!settings.platform.empty()) params["platform"] = settings.platform;
    host_.Send(cdp::kEmulationSetUserAgentOverride, params, sessionId_);
  }
  if (transparent_) SetTransparent(true);
  if (!settings.cspCheck) host_.Send(cdp::kPageSetBypassCSP, {{"enabled", true}}, sessionId_);
  if (settings.headless) host_.Send(cdp::kPageStopScreencast, Json::object(), sessionId_);
  if (settings.touchEnabled) {
    host_.Send(cdp::kEmulationSetTouchEmulationEnabled, {{"enabled", true}, {"maxTouchPoints", 1}}, sessionId_);
    host_.Send(cdp::kEmulationSetEmitTouchEventsForMouse, {{"enabled", true}}, sessionId_);
  }
}

bool View::ContentSize(int& width, int& height) {
  const CdpResult metrics = Call(cdp::kPageGetLayoutMetrics);
  if (!metrics.ok) return false;
  const Json& size = metrics.value.value("cssContentSize", metrics.value.value("contentSize", Json::object()));
  width = static_cast<int>(std::ceil(size.value("width", 0.0)));
  height = static_cast<int>(std::ceil(size.value("height", 0.0)));
  return true;
}

void View::OnFrame(DecodedFrame&& frame) {
  // The browser sends frames of the page's CSS pixels: when zoomed, fewer
  // than the view has, and they are drawn larger here (a browser started
  // with a device scale of its own sends whole ones). Frames of any other
  // size are from before a resize and dropped; zoom may round a pixel off.
  const auto roughly = [](int a, int b) { return std::abs(a - b) <= 2; };
  if (!roughly(frame.width, width_) || !roughly(frame.height, height_)) {
    const double zoom = settings.zoom > 0.01f ? settings.zoom : 1.0;
    if (!roughly(frame.width, static_cast<int>(std::lround(width_ / zoom))) ||
        !roughly(frame.height, static_cast<int>(std::lround(height_ / zoom))))
      return;
    std::vector<std::uint8_t> larger =
        base::ScalePixels(frame.pixels.data(), frame.width, frame.height, frame.pixels.size(), width_, height_);
    if (larger.empty()) return;
    const double across = static_cast<double>(width_) / frame.width, down = static_cast<double>(height_) / frame.height;
    RECT& r = frame.changed;
    r = {static_cast<LONG>(std::floor(r.left * across)), static_cast<LONG>(std::floor(r.top * down)),
         static_cast<LONG>(std::ceil(r.right * across)), static_cast<LONG>(std::ceil(r.bottom * down))};
    frame.pixels = std::move(larger);
    frame.width = width_;
    frame.height = height_;
  }
  if (!surface_.EnsureSize(width_, height_)) return;
  surface_.CopyFrom(frame.pixels.data(), frame.width, frame.height,
                    transparent_ ? PixelAlpha::kPremultiplied : PixelAlpha::kOpaque);
  const RECT& r = frame.changed;
  if (paintRoutine_ && r.right > r.left && r.bottom > r.top)
    paintRoutine_(id_, paintParam_, surface_.Dc(), r.left, r.top, r.right - r.left, r.bottom - r.top);
}

HDC View::ViewDc() {
  surface_.EnsureSize(width_, height_);
  return surface_.Dc();
}

void View::Paint(void* bits, int pitch) {
  if (!bits) return;
  // Callers paint to capture the page as it is now: take a frame now rather
  // than hand out one that may be older than their last change.
  const CdpResult shot = Call(cdp::kPageCaptureScreenshot, {{"format", "png"}});
  std::string bytes;
  DecodedFrame frame;
  if (shot.ok && base::Base64Decode(shot.value.value("data", std::string()), bytes) && DecodeImage(bytes, frame) &&
      std::abs(frame.width - width_) <= 2 && std::abs(frame.height - height_) <= 2 &&
      surface_.EnsureSize(width_, height_)) {
    surface_.CopyFrom(frame.pixels.data(), frame.width, frame.height,
                      transparent_ ? PixelAlpha::kStraight : PixelAlpha::kOpaque);
  }
  surface_.EnsureSize(width_, height_);
  surface_.CopyOut(bits, pitch > 0 ? pitch : width_ * 4, width_, height_);
}

void View::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Json color =
      transparent ? Json{{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}} : Json{{"r", 255}, {"g", 255}, {"b", 255}, {"a", 1}};
  Send(cdp::kEmulationSetDefaultBackgroundColorOverride, {{"color", color}});
}

}  // namespace engine
