// One page of the browser, shown through an engine view handle: its DevTools
// session and the commands it sends, what the engine knows of the page (its
// PageState, which the page's events change), its rendering and the
// routines registered for it. UI thread only, except RequestOverrides.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/network/cookie_store.h"
#include "engine/network/request_overrides.h"
#include "engine/node_api.h"
#include "engine/protocol/cdp_connection.h"
#include "engine/view/frame_decoder.h"
#include "engine/view/page_events.h"
#include "engine/view/page_state.h"
#include "engine/view/paint_surface.h"
#include "engine/view/view_host.h"
#include "engine/view/view_routines.h"

namespace engine {

class SocksRelay;

// What the view asks of the browser's frame stream.
Json ScreencastParams();

// Per-view switches and what the input and settings exports keep.
struct ViewSettings {
  float zoom = 1.0f;
  std::string userAgent;  // empty: the browser's own
  std::string platform;   // navigator.platform; empty: the browser's own
  bool editable = false;
  bool awake = true;
  float mediaVolume = 1.0f;
  bool mouseEnabled = true;
  bool touchEnabled = false;
  bool newWindowNavigation = true;
  bool cspCheck = true;
  bool headless = false;
  bool dragEnabled = true;
  bool dragDropEnabled = true;
  bool memoryCache = true;
  bool plugins = false;
  long resourceGcSeconds = 0;
  std::string netInterface;
  std::string localStoragePath;
  std::string cursor = "default";  // the CSS cursor under the mouse, as the page reports it
  int lastClickCount = 1;
  char16_t pendingHighSurrogate = 0;
};

class View {
 public:
  View(ViewHost& owner, std::string targetId, std::string sessionId);
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  ~View();

  void SetId(std::uint32_t id) { id_ = id; }
  std::uint32_t Id() const { return id_; }
  const std::string& SessionId() const { return sessionId_; }
  const std::string& TargetId() const { return targetId_; }

  // Sets the page up (domains, size, paint) without waiting for its
  // renderer; false when the page is unusable.
  bool Open();
  // Sets a replacing page up as the old one was (switches, request pausing).
  void Reopen();
  // A decoded paint frame, on the UI thread.
  void OnFrame(DecodedFrame&& frame);
  // Shared with the thread reading the socket, which settles the requests
  // they name.
  const std::shared_ptr<RequestOverrides>& Overrides() const { return overrides_; }
  // Pauses the page's requests while anything needs them (the engine's own
  // answers, a request routine, a proxy login) and lets them flow otherwise.
  void UpdateFetch();
  // The navigation type of the document request of a frame (wkeNavigationType).
  int TakeNavigationType(const std::string& frameId, const std::string& method);
  // A page of another browser context replaces this view's page (proxy).
  void Rebind(std::string targetId, std::string sessionId, std::string browserContextId);
  const std::string& BrowserContextId() const { return browserContextId_; }
  // The relay that logs the page's context in to its SOCKS5 proxy, kept as
  // long as the view uses that proxy (null: none).
  void KeepProxyRelay(std::unique_ptr<SocksRelay> relay);

  CdpResult Call(const std::string& method, Json params = Json::object(),
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
  // Call, for a command that is waited for (what follows must see its
  // effect) but whose answer does not matter.
  void CallIgnoringAnswer(const std::string& method, Json params = Json::object()) {
    static_cast<void>(Call(method, std::move(params)));
  }
  // Commands of this page for the layers below (valid while the view lives).
  BrowserCall Caller();
  // A command of this page whose answer nobody waits for.
  void Send(const std::string& method, Json params = Json::object());

  // Loading
  void Navigate(const std::string& url);
  void LoadHtml(const std::string& htmlUtf8);
  void LoadHtmlWithBaseUrl(const std::string& htmlUtf8, const std::string& baseUrl);
  void PostUrl(const std::string& url, const std::string& body);
  void Reload();
  void StopLoading();
  bool GoBy(int step, bool justAsk);
  const LoadState& Load() const { return state_.Load(); }
  const std::string& Url() const { return state_.Url(); }
  // A page event: the page's state changes and the routines it concerns
  // are called. A routine may destroy the view (see CallRoutine).
  void OnPageEvent(const PageEvent& event);
  const PageState& State() const { return state_; }
  ViewHost& Host() const { return host_; }

  // Scripts: the String() form of a function body's return value, or
  // nullopt-like `ok == false` when it threw, did not compile or the page is gone.
  struct ScriptAnswer {
    bool ok = false;
    std::string text;  // UTF-8
  };
  ScriptAnswer RunFunctionBody(const std::string& bodyUtf8, std::uint32_t frameHandle,
                               std::chrono::milliseconds timeout);
  // The value id of a run (the undefined value when it failed).
  std::int64_t RunToValue(const std::string& bodyUtf8, std::uint32_t frameHandle);
  // What the page last reported of its title and caret ("x,y,w,h" in page
  // pixels); false when the page is gone.
  bool Title(std::string& title) const;
  const std::string& Caret() const { return state_.Caret(); }

  // Frames, and the handles the engine's callers know them by (see FrameTree).
  std::uint32_t MainFrameHandle();
  const std::string* FrameOfHandle(std::uint32_t handle) const { return Frames().FrameOfHandle(handle); }
  std::uint32_t ExecState(std::uint32_t frameHandle) { return Frames().ExecState(frameHandle); }
  std::uint32_t FrameHandle(const std::string& frameId) { return Frames().Handle(frameId); }
  bool HasFrame(const std::string& frameId) const { return Frames().Has(frameId); }
  bool IsMainFrame(const std::string& frameId) const { return Frames().IsMain(frameId); }
  bool IsRemoteFrame(const std::string& frameId) const { return Frames().IsRemote(frameId); }
  std::string FrameUrl(const std::string& frameId) const { return Frames().Url(frameId); }

  // Size and paint
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool ContentSize(int& width, int& height);
  HDC ViewDc();
  void Paint(void* bits, int pitch);
  void SetTransparent(bool transparent);
  void SetPaintRoutine(wkePaintUpdatedCallback routine, void* param) {
    paintRoutine_ = routine;
    paintParam_ = param;
  }

  // Applies size, zoom and touch to the page's viewport; `wait`: until the
  // page has them.
  void ApplyMetrics(bool wait = true);
  // Gives a new page of this view the switches the old one had.
  void ApplySettings();
  // The viewport size in page (CSS) pixels.
  double ToPage(int windowPixels) const { return windowPixels / static_cast<double>(settings.zoom); }

  // Host window, user values, name, switches
  HWND host = nullptr;
  // For the internal page of a DevTools window: the view it inspects.
  std::uint32_t inspects = 0;
  ViewSettings settings;
  std::map<std::string, void*> userValues;
  std::string name;
  ViewRoutines routines;

  // Texts handed out by exports stay here until the next such call.
  std::string textOut;
  std::u16string wideOut;

 private:
  FrameTree& Frames() { return state_.Frames(); }
  const FrameTree& Frames() const { return state_.Frames(); }
  // The wall-clock time (ms since 1970, the page's Date.now()) after which
  // a script run of `timeout` must not start; shortens the timeout while
  // the page waits for a new document.
  std::int64_t DeadlineMs(std::chrono::milliseconds& timeout) const;
  // A page whose renderer crashed takes no more commands: the view's next
  // load goes to a new page of the same browser context.
  void ReplaceCrashedPage();
  void AddOverride(RequestOverride entry);
  bool RefreshFromFrameTree();
  // Notes when the page's first document has finished loading.
  void WatchFirstDocument();

  ViewHost& host_;
  std::uint32_t id_ = 0;
  std::string targetId_;
  std::string sessionId_;

  PageState state_;
  std::string browserContextId_;  // empty: the browser's default
  std::unique_ptr<SocksRelay> proxyRelay_;

  int width_ = 800;
  int height_ = 600;
  bool transparent_ = false;
  PaintSurface surface_;
  wkePaintUpdatedCallback paintRoutine_ = nullptr;
  void* paintParam_ = nullptr;

  std::shared_ptr<RequestOverrides> overrides_ = std::make_shared<RequestOverrides>();
};

}  // namespace engine
