#include "engine/core/target_events.h"

#include "engine/core/engine.h"
#include "engine/protocol/protocol_methods.h"

namespace engine {

void TargetEvents::Handle(const std::string& sessionId, const SessionRoute&, const std::string& method, Json&& params) {
  // The browser's own news, not a page's.
  if (method == cdp::kTargetTargetCreated && sessionId.empty()) {
    // A window a view's page opens: the view's routine decides where it
    // goes (see PageEvents::WindowOpen), the browser's own page is closed.
    const Json& info = params.value("targetInfo", Json::object());
    const std::string opener = info.value("openerId", std::string());
    if (info.value("type", std::string()) == "page" && !opener.empty() && engine_.IsViewTarget(opener))
      engine_.Send(cdp::kTargetCloseTarget, {{"targetId", info.value("targetId", std::string())}});
  } else if (method == cdp::kTargetDetachedFromTarget) {
    engine_.FailSession(params.value("sessionId", std::string()), "the page was detached");
  }
}

}  // namespace engine
