// What the views and the parts beside them (network jobs, the DevTools
// window) need of the engine that owns them, handed down so that they do
// not depend on the engine: commands to the browser, the views by handle,
// script values. The engine implements it; UI thread only.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/protocol/cdp_connection.h"

namespace engine {

class View;

// Time limits of waiting calls: page scripts may run long; other commands
// answer at once unless the browser is stuck.
inline constexpr std::chrono::milliseconds kCommandTimeout{15000};
inline constexpr std::chrono::milliseconds kScriptTimeout{60000};
inline constexpr std::chrono::milliseconds kScriptWhileNavigatingTimeout{8000};

class ViewHost {
 public:
  ViewHost() = default;
  ViewHost(const ViewHost&) = delete;
  ViewHost& operator=(const ViewHost&) = delete;
  virtual ~ViewHost() = default;

  // A command (of a page's session; empty: the browser's) answered while
  // the UI thread keeps handling engine events.
  virtual CdpResult Call(const std::string& method, Json params = Json::object(), const std::string& sessionId = {},
                         std::chrono::milliseconds timeout = kCommandTimeout) = 0;
  // Call, for a command that is waited for (what follows must see its
  // effect) but whose answer does not matter.
  void CallIgnoringAnswer(const std::string& method, Json params = Json::object(), const std::string& sessionId = {},
                          std::chrono::milliseconds timeout = kCommandTimeout) {
    static_cast<void>(Call(method, std::move(params), sessionId, timeout));
  }
  // A command whose answer nobody waits for; `done` runs on the UI thread.
  virtual void Send(const std::string& method, Json params = Json::object(), const std::string& sessionId = {},
                    std::function<void(CdpResult&&)> done = {}) = 0;
  // Whether a page's session still takes commands.
  virtual bool SessionAlive(const std::string& sessionId) const = 0;

  // The view of a handle; null once it is destroyed.
  virtual View* FindView(std::uint32_t id) const = 0;
  // A new view with a page of its own (0 when the browser refuses), and
  // the end of one.
  virtual std::uint32_t CreateView() = 0;
  virtual void DestroyView(std::uint32_t id) = 0;
  // Gives a view a new page (in `browserContextId` when given), closing the
  // old one; false when the browser refuses, the view keeping its page.
  virtual bool ReplacePage(View& view, const std::string& browserContextId) = 0;
  // Closes the DevTools window of a view, if it has one.
  virtual void CloseDevtools(std::uint32_t view) = 0;

  // A page's load has ended: the cookie jar file is brought up to date.
  virtual void NoteCookiesMayHaveChanged() = 0;
  // Drops a view's paint frames still on their way.
  virtual void ForgetFrames(std::uint32_t view) = 0;
  // The id of a script value (jsValue) whose String() form is `text`.
  virtual std::int64_t AddScriptValue(std::u16string text) = 0;
};

}  // namespace engine
