#include "engine/core/engine.h"

#include <cstdlib>

#include "base/base64.h"
#include "base/exception_barrier.h"
#include "engine/core/browser_events.h"
#include "engine/core/engine_entry.h"
#include "engine/core/fetch_events.h"
#include "engine/core/target_events.h"
#include "engine/process/browser_launch.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"
#include "engine/support/ui_thread.h"
#include "engine/view/devtools_front_end.h"
#include "engine/view/devtools_window.h"
#include "engine/view/frame_decoder.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"
#include "engine/view/view_events.h"

namespace engine {

Engine* Engine::instance_ = nullptr;

bool Engine::Start(std::string& error) {
  if (instance_) return true;
  std::unique_ptr<Engine> engine(new Engine());
  if (!engine->Connect(error)) {
    engine->Shutdown();
    return false;
  }
  instance_ = engine.release();
  EngineEntry::SetAtRest(&Engine::ReleaseRetired);
  return true;
}

void Engine::ReleaseRetired() {
  if (!instance_) return;
  // Moved out first: a view's release must not find the list half cleared.
  std::vector<std::unique_ptr<View>> retired;
  retired.swap(instance_->retired_);
}

void Engine::Stop() {
  Engine* engine = instance_;
  if (!engine) return;
  CookieStore::Process().Save(engine->BrowserCaller());
  instance_ = nullptr;
  engine->Shutdown();
  delete engine;
}

bool Engine::Connect(std::string& error) {
  auto fetch = std::make_unique<FetchEvents>(*this);
  fetchEvents_ = fetch.get();
  domains_.emplace("Fetch", std::move(fetch));
  domains_.emplace("Browser", std::make_unique<BrowserEvents>(*this));
  domains_.emplace("Target", std::make_unique<TargetEvents>(*this));
  dispatcher_ = std::make_unique<UiDispatcher>([this] {
    if (connection_) connection_->Interrupt();
  });
  process_ = BrowserLaunchedAhead() ? TakeBrowserLaunchedAhead(error) : BrowserProcess::Start(error);
  if (!process_) return false;
  socket_ = WebSocketClient::Connect(process_->Port(), process_->EndpointPath(), error);
  if (!socket_) return false;
  connection_ =
      std::make_unique<CdpConnection>(*socket_, [this](const std::string& session, const std::string& method,
                                                       Json&& params) { OnEvent(session, method, std::move(params)); });
  decoder_ = std::make_unique<FrameDecoder>([this](std::function<void()> task) { dispatcher_->Post(std::move(task)); },
                                            [this](std::uint32_t id, DecodedFrame&& frame) {
                                              // Not while the engine stops: no routine runs then.
                                              if (instance_ != this) return;
                                              if (View* view = views_.Find(id)) view->OnFrame(std::move(frame));
                                            });
  // Tests lower the limit to see an answer over it without making one of
  // 64 MiB.
  if (const char* limit = std::getenv("KELO_ENGINE_MESSAGE_LIMIT")) {
    const unsigned long long bytes = std::strtoull(limit, nullptr, 10);
    if (bytes > 0) socket_->SetMessageLimit(bytes);
  }
  socket_->Start([this](const std::string& message) { connection_->OnMessage(message); },
                 [this](const std::string& why) {
                   connection_->OnClosed(why);
                   dispatcher_->Post([] {});  // wake the UI thread so waits notice
                 },
                 [this](const std::string& head, std::uint64_t size, std::uint64_t limit) {
                   base::ReportEscaped("the browser's connection",
                                       ("a message of " + std::to_string(size) +
                                        " bytes was skipped: over the limit of " + std::to_string(limit) + " bytes")
                                           .c_str());
                   connection_->OnOversized(head, size, limit);
                 });
  // The browser's setup goes out at once and is handled in order, so the
  // last answer comes after the others: a browser still starting answers
  // each command late, and one wait costs less than four. The version's
  // answer is kept by the thread that reads it, before the last one's.
  auto version = std::make_shared<CdpResult>();
  version->error = "no answer";
  connection_->SendAsync(cdp::kBrowserGetVersion, Json::object(), {},
                         [version](CdpResult&& answer) { *version = std::move(answer); });
  // New windows a page opens are announced here; the view's routine decides
  // where they go (see PageEvents::WindowOpen), the browser's own page is closed.
  Send(cdp::kTargetSetDiscoverTargets, {{"discover", true}});
  downloads_ = std::make_unique<DownloadFiles>(process_->UserDataDir() + "\\Downloads");
  Send(cdp::kBrowserSetDownloadBehavior, DownloadBehavior({}));
  const CdpResult targets = Call(cdp::kTargetGetTargets);
  if (!targets.ok || !version->ok) {
    error = "the browser does not answer: " + (targets.ok ? version->error : targets.error);
    return false;
  }
  RememberStartPage(targets);
  defaultUserAgent_ = version->value.value("userAgent", std::string());
  return true;
}

void Engine::RememberStartPage(const CdpResult& targets) {
  if (!targets.ok) return;
  for (const Json& target : targets.value.value("targetInfos", Json::array())) {
    if (target.value("type", std::string()) == "page" && !target.value("attached", false)) {
      startPage_ = target.value("targetId", std::string());
      return;
    }
  }
}

bool Engine::AdoptStartPage(std::string& targetId, std::string& sessionId) {
  const std::string page = std::exchange(startPage_, std::string());
  if (page.empty()) return false;
  const CdpResult attached = Call(cdp::kTargetAttachToTarget, {{"targetId", page}, {"flatten", true}});
  if (!attached.ok) return false;
  targetId = page;
  sessionId = attached.value.value("sessionId", std::string());
  return true;
}

void Engine::ClosePage(const std::string& targetId, const std::string& browserContextId) {
  const bool stopping = instance_ != this;
  if (!stopping && browserContextId.empty() && startPage_.empty() && !spareOnItsWay_ && !HasDefaultContextView()) {
    // Asked before the close: the browser handles the two in order, so the
    // blank page is there when the view's page goes.
    spareOnItsWay_ = true;
    Send(cdp::kTargetCreateTarget, {{"url", "about:blank"}}, {}, [this](CdpResult&& made) {
      spareOnItsWay_ = false;
      if (made.ok && startPage_.empty()) startPage_ = made.value.value("targetId", std::string());
    });
  }
  Send(cdp::kTargetCloseTarget, {{"targetId", targetId}});
}

bool Engine::HasDefaultContextView() const {
  bool found = false;
  views_.ForEach([&](std::uint32_t, const View& view) { found = found || view.BrowserContextId().empty(); });
  return found;
}

Json Engine::DownloadBehavior(const std::string& browserContextId) const {
  // Saved under their ids and announced, so a view's routine can refuse
  // them and each finished file is moved to where the program wants it.
  Json params = {{"behavior", "allowAndName"},
                 {"downloadPath", ToBrowserPath(downloads_->StagingFolder())},
                 {"eventsEnabled", true}};
  if (!browserContextId.empty()) params["browserContextId"] = browserContextId;
  return params;
}

void Engine::AllowDownloads(const std::string& browserContextId) {
  CallIgnoringAnswer(cdp::kBrowserSetDownloadBehavior, DownloadBehavior(browserContextId));
}

void Engine::Shutdown() {
  // DevTools windows first: each closes its internal page while the
  // connection may still be there.
  while (!devtools_.empty()) CloseDevtools(devtools_.begin()->first);
  DevtoolsWindow::UnregisterWindowClass();
  if (connection_ && !connection_->IsClosed()) {
    std::vector<std::uint32_t> ids;
    views_.ForEach([&](std::uint32_t id, View&) { ids.push_back(id); });
    for (std::uint32_t id : ids) DestroyView(id);
    connection_->CallIgnoringAnswer(cdp::kBrowserClose, Json::object(), {}, std::chrono::milliseconds(5000));
    // The browser closes the connection as it ends.
    for (int i = 0; i < 500 && !connection_->IsClosed(); ++i) Sleep(20);
  }
  if (socket_) socket_->Close();
  RoundTripTrace::Write();
  decoder_.reset();
  // Views hold GDI objects and callbacks; drop them before the tables go.
  std::vector<std::uint32_t> left;
  views_.ForEach([&](std::uint32_t id, View&) { left.push_back(id); });
  for (std::uint32_t id : left) views_.Remove(id);
  retired_.clear();
  process_.reset();  // removes the user-data folder
}

Engine::~Engine() = default;

CdpResult Engine::Call(const std::string& method, Json params, const std::string& sessionId,
                       std::chrono::milliseconds timeout) {
  AssertUiThread();
  Drain();
  return connection_->Call(method, std::move(params), sessionId, timeout, [this] { Drain(); });
}

BrowserCall Engine::BrowserCaller() {
  return [this](const std::string& method, Json params) {
    return Alive() ? Call(method, std::move(params)) : CdpResult{};
  };
}

void Engine::NoteCookiesMayHaveChanged() {
  CookieStore::Process().NoteMayHaveChanged([this](std::function<void()> task) { dispatcher_->Post(std::move(task)); },
                                            BrowserCaller());
}

void Engine::Send(const std::string& method, Json params, const std::string& sessionId,
                  std::function<void(CdpResult&&)> done) {
  if (!done) {
    connection_->SendAsync(method, std::move(params), sessionId);
    return;
  }
  auto callback = std::make_shared<std::function<void(CdpResult &&)>>(std::move(done));
  connection_->SendAsync(method, std::move(params), sessionId, [this, callback](CdpResult&& result) {
    auto shared = std::make_shared<CdpResult>(std::move(result));
    dispatcher_->Post([callback, shared] { (*callback)(std::move(*shared)); });
  });
}

SessionRoute Engine::RouteOf(const std::string& sessionId) {
  std::lock_guard<std::mutex> lock(sessionsMutex_);
  const auto it = viewsBySession_.find(sessionId);
  return it == viewsBySession_.end() ? SessionRoute{} : it->second;
}

void Engine::OnEvent(const std::string& sessionId, const std::string& method, Json&& params) {
  const SessionRoute route = RouteOf(sessionId);
  const std::string_view name(method);
  const auto domain = domains_.find(name.substr(0, name.find('.')));
  if (domain != domains_.end()) {
    domain->second->Handle(sessionId, route, method, std::move(params));
    return;
  }
  // The page's paint, which the UI thread is spared, and the end of its
  // renderer, which fails the commands waiting on it at once; the view's
  // own events then go to the UI thread (see view_events.h).
  const std::uint32_t viewId = route.view;
  if (method == cdp::kPageScreencastFrame) {
    // Acknowledge at once so the browser keeps sending; decode off the UI thread.
    connection_->SendAsync(cdp::kPageScreencastFrameAck, {{"sessionId", params.value("sessionId", 0)}}, sessionId);
    if (viewId) decoder_->Submit(viewId, params.value("data", std::string()));
    return;
  }
  if (method == cdp::kInspectorTargetCrashed || method == cdp::kInspectorDetached)
    connection_->FailSession(sessionId, "the page's renderer ended");
  if (!viewId) return;
  auto shared = std::make_shared<Json>(std::move(params));
  dispatcher_->Post([this, viewId, method, shared] {
    if (View* view = views_.Find(viewId)) HandleViewEvent(*view, method, *shared);
  });
}

std::uint32_t Engine::CreateView() {
  AssertUiThread();
  std::string targetId, sessionId;
  if (!OpenPage({}, targetId, sessionId)) return 0;
  auto view = std::make_unique<View>(*this, targetId, sessionId);
  View* raw = view.get();
  const std::uint32_t id = views_.Add(std::move(view));
  raw->SetId(id);
  {
    std::lock_guard<std::mutex> lock(sessionsMutex_);
    viewsBySession_[sessionId] = SessionRoute{id, raw->Overrides(), targetId};
  }
  if (!raw->Open()) {
    DestroyView(id);
    return 0;
  }
  return id;
}

void Engine::DestroyView(std::uint32_t id) {
  AssertUiThread();
  CloseDevtools(id);
  std::unique_ptr<View> view = views_.Remove(id);
  if (!view) return;
  // The internal page of a DevTools window going away closes its window.
  if (view->inspects) CloseDevtools(view->inspects);
  {
    std::lock_guard<std::mutex> lock(sessionsMutex_);
    viewsBySession_.erase(view->SessionId());
  }
  fetchEvents_->ForgetSession(view->SessionId());
  if (Alive()) {
    ClosePage(view->TargetId(), view->BrowserContextId());
    if (!view->BrowserContextId().empty())
      Send(cdp::kTargetDisposeBrowserContext, {{"browserContextId", view->BrowserContextId()}});
  }
  // A routine of this view may be what destroys it, with the view's own
  // code (or an export on it) still on the stack: the object goes once the
  // outermost engine call has ended.
  retired_.push_back(std::move(view));
  if (!EngineEntry::Inside()) ReleaseRetired();
}

bool Engine::ShowDevtools(std::uint32_t id, const std::string& path) {
  const auto open = devtools_.find(id);
  if (open != devtools_.end()) {
    open->second->BringToFront();
    return true;
  }
  View* view = views_.Find(id);
  // A DevTools window's own page is not inspected in turn.
  if (!view || view->inspects || !Alive()) return false;
  const std::string url = DevtoolsFrontEndUrl(path, process_->Port(), view->TargetId());
  std::unique_ptr<DevtoolsWindow> window = DevtoolsWindow::Create(*this, {id, url});
  // Making the window runs routines, which may have destroyed the view or
  // opened its window already.
  if (!window || !views_.Find(id) || !views_.Find(window->FrontEndView()) || devtools_.count(id)) return false;
  devtools_[id] = std::move(window);
  return true;
}

void Engine::CloseDevtools(std::uint32_t id) {
  auto entry = devtools_.extract(id);
  // The window is destroyed here, after it has left the table, so whatever
  // its teardown reaches sees it gone.
}

std::uint32_t Engine::ViewOfFrame(const std::string& frameId) const {
  std::uint32_t owner = 0;
  views_.ForEach([&](std::uint32_t id, const View& view) {
    if (!owner && (view.HasFrame(frameId) || view.TargetId() == frameId)) owner = id;
  });
  return owner;
}

bool Engine::IsViewTarget(const std::string& targetId) {
  std::lock_guard<std::mutex> lock(sessionsMutex_);
  for (const auto& entry : viewsBySession_)
    if (entry.second.targetId == targetId) return true;
  return false;
}

bool Engine::ReplacePage(View& view, const std::string& browserContextId) {
  std::string targetId, sessionId;
  if (!OpenPage(browserContextId, targetId, sessionId)) return false;
  const std::string oldTarget = view.TargetId(), oldSession = view.SessionId(), oldContext = view.BrowserContextId();
  view.Rebind(targetId, sessionId, browserContextId);
  RerouteView(oldSession, sessionId, view.Id());
  ClosePage(oldTarget, oldContext);
  if (!oldContext.empty() && oldContext != browserContextId)
    Send(cdp::kTargetDisposeBrowserContext, {{"browserContextId", oldContext}});
  return true;
}

void Engine::RerouteView(const std::string& oldSession, const std::string& newSession, std::uint32_t id) {
  fetchEvents_->ForgetSession(oldSession);
  View* view = views_.Find(id);
  if (!view) return;
  std::lock_guard<std::mutex> lock(sessionsMutex_);
  viewsBySession_.erase(oldSession);
  viewsBySession_[newSession] = SessionRoute{id, view->Overrides(), view->TargetId()};
}

bool Engine::OpenPage(const std::string& browserContextId, std::string& targetId, std::string& sessionId) {
  if (!Alive()) return false;
  // The first view without a context of its own takes the page the browser
  // started with.
  if (browserContextId.empty() && AdoptStartPage(targetId, sessionId)) return true;
  Json params = {{"url", "about:blank"}};
  if (!browserContextId.empty()) params["browserContextId"] = browserContextId;
  const CdpResult target = Call(cdp::kTargetCreateTarget, params);
  if (!target.ok) return false;
  targetId = target.value.value("targetId", std::string());
  const CdpResult attached = Call(cdp::kTargetAttachToTarget, {{"targetId", targetId}, {"flatten", true}});
  if (!attached.ok) {
    Send(cdp::kTargetCloseTarget, {{"targetId", targetId}});
    return false;
  }
  sessionId = attached.value.value("sessionId", std::string());
  return true;
}

void Engine::ForgetFrames(std::uint32_t view) {
  if (decoder_) decoder_->Forget(view);
}

View* ViewOf(std::uint32_t id) {
  Engine* engine = Engine::Get();
  if (!engine || id == 0) return nullptr;
  engine->Drain();
  return engine->FindView(id);
}

}  // namespace engine
