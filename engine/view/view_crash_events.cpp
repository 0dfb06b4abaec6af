// The events that tell of the page's renderer ending.
#include "engine/protocol/protocol_methods.h"
#include "engine/view/view.h"
#include "engine/view/view_events.h"

namespace engine {

class CrashEvents {
 public:
  explicit CrashEvents(View& view) : view_(view) {}
  // The page takes no more commands; the view's next load goes to a new
  // page (View::ReplaceCrashedPage).
  void TargetCrashed();

 private:
  View& view_;
};

void HandleCrashEvent(View& view, const std::string& method, const Json&) {
  // The detach event needs nothing of the view: the engine fails the
  // page's session, whose commands then answer at once.
  if (method == cdp::kInspectorTargetCrashed) CrashEvents(view).TargetCrashed();
}

void CrashEvents::TargetCrashed() {
  LoadState& load = view_.load_;
  // A crash ends the load as a failure even when the browser had called the
  // load finished before it (the crash page's own load).
  const bool endsLoad = !load.completed || !load.failed;
  view_.crashed_ = true;
  view_.title_.clear();
  view_.caret_.clear();
  load.loading = false;
  load.completed = true;
  load.failed = true;
  load.succeeded = false;
  if (view_.failReason_.empty()) view_.failReason_ = "the page's renderer ended";
  if (endsLoad) view_.FinishLoad();
}

}  // namespace engine
