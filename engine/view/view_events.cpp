#include "engine/view/view_events.h"

#include <map>
#include <string_view>

namespace engine {

void HandleViewEvent(View& view, const std::string& method, const Json& params) {
  using Handler = void (*)(View&, const std::string&, const Json&);
  // Network events are not asked for; Fetch's paused requests go to the
  // network jobs, Target's events to the engine.
  static const std::map<std::string_view, Handler> kDomains = {
      {"Page", &HandlePageEvent}, {"Runtime", &HandleRuntimeEvent}, {"Inspector", &HandleCrashEvent}};
  const std::string_view name(method);
  const auto domain = kDomains.find(name.substr(0, name.find('.')));
  if (domain != kDomains.end()) domain->second(view, method, params);
}

}  // namespace engine
