// Events of the Target domain: pages a view's page opens, and sessions that
// end.
#pragma once
#include "engine/core/engine_events.h"

namespace engine {

class Engine;

class TargetEvents final : public EngineEvents {
 public:
  explicit TargetEvents(Engine& engine) : engine_(engine) {}
  void Handle(const std::string& sessionId, const SessionRoute& route, const std::string& method,
              Json&& params) override;

 private:
  Engine& engine_;
};

}  // namespace engine
