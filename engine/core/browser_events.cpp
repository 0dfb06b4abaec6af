/*
 * Takes the browser's own download events and passes them on to the routines a view has set.
 * Handle picks a handler by method name and posts it to the UI thread, where the download's record
 * is begun, decided and moved along. A download's end can come out of either the progress event or
 * the download routine's answer, and both ways lead to Saved.
 */
#include "engine/core/browser_events.h"

#include "engine/core/engine.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"

namespace engine {

void BrowserEvents::Handle(const std::string& sessionId, const SessionRoute&, const std::string& method,
                           Json&& params) {
  if (!sessionId.empty()) return;  // the browser's own news, not a page's
  using Handler = void (BrowserEvents::*)(const Json&);
  Handler handler = nullptr;
  if (method == cdp::kBrowserDownloadWillBegin) handler = &BrowserEvents::DownloadWillBegin;
  if (method == cdp::kBrowserDownloadProgress) handler = &BrowserEvents::DownloadProgress;
  if (!handler) return;
  // Held by a shared pointer so that copying the posted lambda doesn't copy the JSON.
  auto shared = std::make_shared<Json>(std::move(params));
  engine_.PostToUi([this, handler, shared] { (this->*handler)(*shared); });
}

void BrowserEvents::DownloadWillBegin(const Json& params) {
  const std::string guid = params.value("guid", std::string());
  const std::uint32_t owner = engine_.ViewOfFrame(params.value("frameId", std::string()));
  const std::string url = params.value("url", std::string());
  View* view = engine_.FindView(owner);
  const bool asking = view && view->routines.download;
  // Known before the routine runs: the routine may wait on the engine (or
  // show a dialog), which handles the download's later news meanwhile; the
  // download stays staged until the routine has answered.
  engine_.Downloads().Begin(guid, owner, url, params.value("suggestedFilename", std::string()), asking);
  if (!asking) return;
  // The routine and the cancel parameters are taken from the view before the call, and the view
  // pointer isn't used after it, because the view may be gone once the routine returns.
  const auto routine = view->routines.download;
  Json cancel = {{"guid", guid}};
  if (!view->BrowserContextId().empty()) cancel["browserContextId"] = view->BrowserContextId();
  bool allowed = false;
  // Only the low byte of the answer counts, so 0x100 means no.
  CallRoutine(engine_, owner, [&] { allowed = (routine.fn(owner, routine.param, url.c_str()) & 0xFF) != 0; });
  const std::optional<DownloadFiles::Ended> ended = engine_.Downloads().Decided(guid, allowed);
  if (!allowed) {
    // The engine may have ended while the routine ran, so this is asked again before sending.
    if (engine_.Alive()) engine_.Send(cdp::kBrowserCancelDownload, cancel);
    return;
  }
  if (ended) Saved(*ended);
}

void BrowserEvents::DownloadProgress(const Json& params) {
  const auto ended =
      engine_.Downloads().Progress(params.value("guid", std::string()), params.value("state", std::string()));
  if (ended) Saved(*ended);
}

void BrowserEvents::Saved(const DownloadFiles::Ended& ended) {
  View* view = engine_.FindView(ended.view);
  if (!view || !view->routines.downloadSaved) return;
  const auto routine = view->routines.downloadSaved;
  // Kept in a local because the routine gets a bare pointer into it; an empty path is passed as
  // null instead.
  const std::wstring path = Utf8ToWide(ended.path);
  CallRoutine(engine_, ended.view, [&] {
    routine.fn(ended.view, routine.param, ended.url.c_str(), ended.path.empty() ? nullptr : path.c_str());
  });
}

}  // namespace engine
