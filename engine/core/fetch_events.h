// Events of the Fetch domain, all of them: the page requests the browser
// pauses and the logins it asks for.
//
// A paused request gets exactly one answer. The engine's own overrides (the
// page of wkeLoadHtmlWithBaseUrl, the post of wkePostURLW) and requests no
// routine wants are settled at once on the reading thread; the others wait
// for the view's routines on the UI thread (navigation, wkeOnLoadUrlBegin,
// then for a hooked request's response wkeOnLoadUrlEnd, and
// wkeNetOnResponse), which see and change the request as a network job.
#pragma once
#include <map>
#include <string>

#include "engine/core/engine_events.h"

namespace engine {

class Engine;

class FetchEvents final : public EngineEvents {
 public:
  explicit FetchEvents(Engine& engine) : engine_(engine) {}
  void Handle(const std::string& sessionId, const SessionRoute& route, const std::string& method,
              Json&& params) override;
  // A page's session has ended: its hooked requests will not come back.
  // UI thread.
  void ForgetSession(const std::string& sessionId);

 private:
  void RequestPaused(const std::string& sessionId, const SessionRoute& route, Json&& params);
  void AuthRequired(const std::string& sessionId, const SessionRoute& route, const Json& params);
  // The view's routines on a paused request, and its one answer. UI thread.
  void RunRoutines(std::uint32_t viewId, const std::string& sessionId, const Json& params);
  void RequestStage(std::uint32_t viewId, const std::string& sessionId, const std::string& requestId,
                    const Json& params);
  void ResponseStage(std::uint32_t viewId, const std::string& sessionId, const std::string& requestId,
                     const Json& params);

  Engine& engine_;
  // Requests whose routine asked for the response, by request id: their
  // session. UI thread.
  std::map<std::string, std::string> hooked_;
};

}  // namespace engine
