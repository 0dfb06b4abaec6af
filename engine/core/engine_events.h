// The engine's own events, one handler per protocol domain (Target, Browser,
// Fetch), as a view's page events have theirs (see view_events.h). The
// engine hands each event of a handled domain to its handler on the thread
// reading the socket (the reader thread, or the UI thread while one of its
// calls waits), with the route of the session it came on; a handler that
// needs the UI thread's state (views, routines) posts its work there.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/network/request_overrides.h"
#include "engine/protocol/cdp_connection.h"

namespace engine {

// Where a page's session leads: its view (0: none), what the reading thread
// settles for it and its page.
struct SessionRoute {
  std::uint32_t view = 0;
  std::shared_ptr<RequestOverrides> overrides;
  std::string targetId;
};

class EngineEvents {
 public:
  EngineEvents() = default;
  EngineEvents(const EngineEvents&) = delete;
  EngineEvents& operator=(const EngineEvents&) = delete;
  virtual ~EngineEvents() = default;

  // On the reading thread (see above).
  virtual void Handle(const std::string& sessionId, const SessionRoute& route, const std::string& method,
                      Json&& params) = 0;
};

}  // namespace engine
