#include "engine/view/view_events.h"

#include <map>
#include <string_view>

#include "engine/support/ui_thread.h"
#include "engine/view/page_events.h"
#include "engine/view/view.h"

namespace engine {

void HandleViewEvent(View& view, const std::string& method, const Json& params) {
  AssertUiThread();
  if (std::optional<PageEvent> event = ParsePageEvent(method, params)) {
    view.OnPageEvent(*event);
    return;
  }
  using Handler = void (*)(View&, const std::string&, const Json&);
  // Network events are not asked for; Fetch's and Target's events are the
  // engine's, Inspector's change only the page's state.
  static const std::map<std::string_view, Handler> kDomains = {{"Page", &HandlePageEvent},
                                                               {"Runtime", &HandleRuntimeEvent}};
  const std::string_view name(method);
  const auto domain = kDomains.find(name.substr(0, name.find('.')));
  if (domain != kDomains.end()) domain->second(view, method, params);
}

}  // namespace engine
