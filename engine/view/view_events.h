// A view's page events, one handler per protocol domain: each event updates
// the view's state and calls the routines it concerns in one function of its
// domain's handler. Every routine may destroy the view (see CallRoutine), so
// a handler touches nothing of the view after a routine that did. UI thread.
#pragma once
#include <cstdint>
#include <string>

#include "engine/protocol/cdp_connection.h"

namespace engine {

class View;

// A protocol event of a view's page, handed to its domain's handler (the
// method's part before the dot); events of no handled domain are ignored.
void HandleViewEvent(View& view, const std::string& method, const Json& params);

// The domains' handlers.
void HandlePageEvent(View& view, const std::string& method, const Json& params);
void HandleRuntimeEvent(View& view, const std::string& method, const Json& params);
void HandleCrashEvent(View& view, const std::string& method, const Json& params);

class ViewHost;

// A paused request (Fetch.requestPaused) of the view `viewId`, which the
// engine routes here by its session: runs the view's request routines and
// gives the request its one answer through the host.
void HandlePausedRequest(ViewHost& host, std::uint32_t viewId, const std::string& sessionId, const Json& params);

}  // namespace engine
