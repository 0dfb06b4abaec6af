// A view's page events. Those that change the page's state are parsed into
// page events (see PageState); the others go to one handler per protocol
// domain, which calls the routines they concern. Every routine may destroy
// the view (see CallRoutine), so a handler touches nothing of the view after
// a routine that did. UI thread.
#pragma once
#include <cstdint>
#include <string>

#include "engine/protocol/cdp_connection.h"

namespace engine {

class View;

// A protocol event of a view's page: a page event, or else handed to its
// domain's handler (the method's part before the dot); events of no handled
// domain are ignored.
void HandleViewEvent(View& view, const std::string& method, const Json& params);

// The domains' handlers.
void HandlePageEvent(View& view, const std::string& method, const Json& params);
void HandleRuntimeEvent(View& view, const std::string& method, const Json& params);

}  // namespace engine
