/*
 * Carries out queued page calls one at a time: most run a routine registered on the view, the
 * others note a cookie change on the host or send the page a script. A routine may destroy the
 * view, so the loop finds the view by id before each call and stops when a helper answers null.
 * Helpers copy the id and the routine out of the view before calling, and read address, title and
 * load outcome from the view at that moment.
 */
#include "engine/view/page_calls.h"

#include "engine/protocol/protocol_methods.h"
#include "engine/view/call_string.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"

namespace engine {
namespace {

// Each answers the view as it is after the call: null once it is destroyed.
View* UrlChanged(ViewHost& host, View& view, const std::string& frameId) {
  // Read before the first routine runs: afterwards `view` may be gone, so the rest relies on `id`,
  // `main` and the pointer in `now`.
  const std::uint32_t id = view.Id();
  const bool main = view.IsMainFrame(frameId);
  View* now = &view;
  if (main && view.routines.url) {
    const auto routine = view.routines.url;
    CallString url(view.Url());
    now = CallRoutine(host, id, [&] { routine.fn(id, routine.param, url); });
    if (!now) return nullptr;
  }
  // A main-frame change reaches `url` first and then `url2`; a child frame's reaches `url2` alone.
  // Looking through `now` means a `url2` set or cleared by the first routine counts.
  if (!now->routines.url2) return now;
  const auto routine = now->routines.url2;
  CallString url(main ? now->Url() : now->FrameUrl(frameId));
  const std::uint32_t frame = now->FrameHandle(frameId);
  return CallRoutine(host, id, [&] { routine.fn(id, routine.param, frame, url); });
}

View* DocumentReady(ViewHost& host, View& view, const std::string& frameId) {
  const std::uint32_t id = view.Id();
  View* now = &view;
  // This routine is given no frame, so it hears of the main frame only; `documentReady2` hears of
  // child frames too and is told them apart by handle.
  if (view.IsMainFrame(frameId) && view.routines.documentReady) {
    const auto routine = view.routines.documentReady;
    now = CallRoutine(host, id, [&] { routine.fn(id, routine.param); });
    if (!now) return nullptr;
  }
  if (!now->routines.documentReady2) return now;
  const auto routine = now->routines.documentReady2;
  const std::uint32_t frame = now->FrameHandle(frameId);
  return CallRoutine(host, id, [&] { routine.fn(id, routine.param, frame); });
}

View* LoadFinished(ViewHost& host, View& view) {
  if (!view.routines.loadingFinish) return &view;
  const auto routine = view.routines.loadingFinish;
  // Success is the default and leaves `why` empty. A load that failed with net::ERR_ABORTED comes
  // out of the page state as kCanceled, so the routine gets WKE_LOADING_CANCELED with that text as
  // `why`; other failures give WKE_LOADING_FAILED.
  const PageState::Outcome outcome = view.State().LoadOutcome();
  int result = WKE_LOADING_SUCCEEDED;
  if (outcome.end == PageState::Outcome::End::kFailed) result = WKE_LOADING_FAILED;
  if (outcome.end == PageState::Outcome::End::kCanceled) result = WKE_LOADING_CANCELED;
  CallString url(view.Url()), why(outcome.reason);
  const std::uint32_t id = view.Id();
  return CallRoutine(host, id, [&] { routine.fn(id, routine.param, url, result, why); });
}

View* TitleChanged(ViewHost& host, View& view) {
  if (!view.routines.title) return &view;
  const auto routine = view.routines.title;
  CallString title(view.State().Title());
  const std::uint32_t id = view.Id();
  return CallRoutine(host, id, [&] { routine.fn(id, routine.param, title); });
}

View* ContextCreated(ViewHost& host, View& view, const PageCall& call) {
  if (!view.routines.didCreateScriptContext) return &view;
  const auto routine = view.routines.didCreateScriptContext;
  const std::uint32_t id = view.Id();
  const std::uint32_t frame = view.FrameHandle(call.frameId);
  return CallRoutine(host, id, [&] {
    // The page state sets the world id: 0 for a frame's default context, 1 for another.
    routine.fn(id, routine.param, frame, static_cast<wkeScriptContext>(call.contextId), 0, call.worldId);
  });
}

View* ContextReleased(ViewHost& host, View& view, const PageCall& call) {
  if (!view.routines.willReleaseScriptContext) return &view;
  const auto routine = view.routines.willReleaseScriptContext;
  const std::uint32_t id = view.Id();
  // The page state has already dropped the context by now, so its ids come from the call, which
  // kept them.
  const std::uint32_t frame = view.FrameHandle(call.frameId);
  return CallRoutine(host, id, [&] {
    routine.fn(id, routine.param, frame, static_cast<wkeScriptContext>(call.contextId), call.worldId);
  });
}

View* MakeCall(ViewHost& host, View& view, const PageCall& call) {
  switch (call.kind) {
    case PageCall::Kind::kUrlChanged:
      return UrlChanged(host, view, call.frameId);
    case PageCall::Kind::kDocumentReady:
      return DocumentReady(host, view, call.frameId);
    case PageCall::Kind::kLoadFinished:
      return LoadFinished(host, view);
    case PageCall::Kind::kTitleChanged:
      return TitleChanged(host, view);
    case PageCall::Kind::kContextCreated:
      return ContextCreated(host, view, call);
    case PageCall::Kind::kContextReleased:
      return ContextReleased(host, view, call);
    case PageCall::Kind::kCookiesMayHaveChanged:
      // This case and the next run no routine and answer the same view, relying on it surviving.
      host.NoteCookiesMayHaveChanged();
      return &view;
    case PageCall::Kind::kMainDocumentReady:
      // Design mode belongs to a document, so each new main document needs it set again.
      if (view.settings.editable) view.Send(cdp::kRuntimeEvaluate, {{"expression", "document.designMode='on'"}});
      return &view;
  }
  return &view;
}

}  // namespace

void MakePageCalls(ViewHost& host, std::uint32_t viewId, const PageState::Calls& calls) {
  for (const PageCall& call : calls) {
    View* view = host.FindView(viewId);
    if (!view || !MakeCall(host, *view, call)) return;
  }
}

}  // namespace engine
