// The routine calls a change of a view's page state causes (see PageState):
// each made with the state as it is when the call is made.
#pragma once
#include <cstdint>

#include "engine/view/page_state.h"

namespace engine {

class ViewHost;

// Makes `calls` for the view `viewId` in order; stops once a routine has
// destroyed the view.
void MakePageCalls(ViewHost& host, std::uint32_t viewId, const PageState::Calls& calls);

}  // namespace engine
