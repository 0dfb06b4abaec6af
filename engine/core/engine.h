// The engine of node.dll: one browser per process, its connection, the
// views (one page each) and the tables behind the exported handles. Made by
// wkeInitialize on the UI thread; every export runs on that thread.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/engine_events.h"
#include "engine/core/script_values.h"
#include "engine/core/ui_dispatcher.h"
#include "engine/network/cookie_store.h"
#include "engine/network/download_files.h"
#include "engine/network/request_overrides.h"
#include "engine/process/browser_process.h"
#include "engine/protocol/cdp_connection.h"
#include "engine/protocol/websocket_client.h"
#include "engine/support/handle_table.h"
#include "engine/view/view_host.h"

namespace engine {

class View;
class FrameDecoder;
class DevtoolsWindow;
class FetchEvents;

class Engine final : public ViewHost {
 public:
  static Engine* Get() { return instance_; }
  static bool Start(std::string& error);
  static void Stop();
  // Lets go of the views destroyed while engine code was on the stack.
  static void ReleaseRetired();

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine() override;

  // A command answered while the UI thread keeps handling engine events.
  CdpResult Call(const std::string& method, Json params = Json::object(), const std::string& sessionId = {},
                 std::chrono::milliseconds timeout = kCommandTimeout) override;
  // A command whose answer nobody waits for, from any thread; `done` runs
  // on the UI thread.
  void Send(const std::string& method, Json params = Json::object(), const std::string& sessionId = {},
            std::function<void(CdpResult&&)> done = {}) override;
  // Browser commands for the layers below; failing at once once the
  // browser is gone.
  BrowserCall BrowserCaller();
  // A page's load has ended: the cookie jar file is brought up to date.
  void NoteCookiesMayHaveChanged() override;
  // Handles queued engine events now (every export starts with this).
  void Drain() { dispatcher_->Drain(); }
  bool Alive() const { return !connection_->IsClosed(); }
  // Whether a page's session still takes commands.
  bool SessionAlive(const std::string& sessionId) const override { return !connection_->SessionFailed(sessionId); }
  // The user agent pages have unless a view sets its own.
  const std::string& DefaultUserAgent() const { return defaultUserAgent_; }

  std::uint32_t CreateView() override;
  // Makes a new page (in `browserContextId` when given) and attaches to it;
  // false when the browser refuses.
  bool OpenPage(const std::string& browserContextId, std::string& targetId, std::string& sessionId);
  // Gives a view a new page (in `browserContextId` when given; the view's
  // old context is disposed of when it is another), closing the old one;
  // the caller then opens the view again (View::Reopen). False when the
  // browser refuses, the view keeping its page.
  bool ReplacePage(View& view, const std::string& browserContextId) override;
  void DestroyView(std::uint32_t id) override;
  View* FindView(std::uint32_t id) const override { return views_.Find(id); }
  // The view whose page holds the frame (or is the target) `frameId`; 0 for none.
  std::uint32_t ViewOfFrame(const std::string& frameId) const;
  // Whether a target is the page of a view. Any thread.
  bool IsViewTarget(const std::string& targetId);
  // Fails the commands of a page's session, now and later. Any thread.
  void FailSession(const std::string& sessionId, const std::string& why) { connection_->FailSession(sessionId, why); }
  // Runs `task` on the UI thread. Any thread.
  void PostToUi(std::function<void()> task) { dispatcher_->Post(std::move(task)); }
  // Whether the engine is stopping: no routine runs then.
  bool Stopping() const { return instance_ != this; }

  // Opens the DevTools window of a view, or brings its open one to the
  // front; false when there is no such view or the window cannot be made.
  bool ShowDevtools(std::uint32_t view, const std::string& path);
  // Closes the DevTools window of a view, if it has one.
  void CloseDevtools(std::uint32_t view) override;

  // Lets the pages of a browser context (empty: the default one) download,
  // into the staging folder, with news of each download.
  void AllowDownloads(const std::string& browserContextId);
  DownloadFiles& Downloads() { return *downloads_; }

  ScriptValues& Values() { return values_; }
  std::int64_t AddScriptValue(std::u16string text) override { return values_.Add(std::move(text)); }
  // Drops a view's frames still on their way (none once the decoder is gone).
  void ForgetFrames(std::uint32_t view) override;

 private:
  Engine() = default;
  bool Connect(std::string& error);
  // The page the browser opens with, kept for the first view so it need not
  // wait for a page to be made; empty once taken or when there is none.
  void RememberStartPage(const CdpResult& targets);
  // The download behaviour AllowDownloads asks for.
  Json DownloadBehavior(const std::string& browserContextId) const;
  bool AdoptStartPage(std::string& targetId, std::string& sessionId);
  // Closes a view's page. The browser ends its session, and the session
  // cookies with it, when the last page of its default context closes; a
  // blank page made first keeps the session, and the next view takes it.
  void ClosePage(const std::string& targetId, const std::string& browserContextId);
  bool HasDefaultContextView() const;
  // An event, on the thread reading the socket: the reader thread, or the
  // UI thread while one of its calls waits for an answer.
  void OnEvent(const std::string& sessionId, const std::string& method, Json&& params);
  SessionRoute RouteOf(const std::string& sessionId);
  void Shutdown();

  static Engine* instance_;

  std::unique_ptr<UiDispatcher> dispatcher_;
  std::unique_ptr<BrowserProcess> process_;
  std::unique_ptr<WebSocketClient> socket_;
  std::unique_ptr<CdpConnection> connection_;
  std::unique_ptr<FrameDecoder> decoder_;
  std::unique_ptr<DownloadFiles> downloads_;

  HandleTable<View> views_;
  std::map<std::uint32_t, std::unique_ptr<DevtoolsWindow>> devtools_;  // by inspected view
  std::vector<std::unique_ptr<View>> retired_;
  std::mutex sessionsMutex_;  // the reading thread routes by session
  std::map<std::string, SessionRoute> viewsBySession_;
  // The handlers of the engine's own events, by domain (see engine_events.h).
  std::map<std::string, std::unique_ptr<EngineEvents>, std::less<>> domains_;
  FetchEvents* fetchEvents_ = nullptr;  // the Fetch domain's, in domains_
  // A view's page changed: events of `newSession` now reach it.
  void RerouteView(const std::string& oldSession, const std::string& newSession, std::uint32_t view);

  ScriptValues values_;
  std::string defaultUserAgent_;
  std::string startPage_;       // target id
  bool spareOnItsWay_ = false;  // a blank page asked for by ClosePage, not yet made
};

// The view of a handle, after handling queued events; null when the engine
// is not running or the handle is unknown.
View* ViewOf(std::uint32_t id);

}  // namespace engine
