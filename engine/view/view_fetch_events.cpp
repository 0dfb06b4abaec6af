/*
 * Decides the fate of a network request the browser has paused: it is continued, failed, or
 * fulfilled with data a routine supplied. A request may come through twice, before it is sent and
 * again once its response is known, each time with a new job built from the event. Only the mark
 * that a routine hooked it lasts between the two passes, held by request id in one set for all
 * views. Each path through the handler ends in exactly one command to the browser.
 */
#include <set>
#include <string>

#include "base/base64.h"
#include "engine/network/network_jobs.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/engine_strings.h"
#include "engine/support/text_utf.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"
#include "engine/view/view_events.h"
#include "engine/view/view_host.h"

namespace engine {
namespace {

// Requests whose routine asked for the response (by request id).
std::set<std::string>& HookedRequests() {
  static std::set<std::string> hooked;
  return hooked;
}

}  // namespace

void HandlePausedRequest(ViewHost& host, std::uint32_t viewId, const std::string& sessionId, const Json& params) {
  const std::string requestId = params.value("requestId", std::string());
  const Json& request = params.value("request", Json::object());
  NetJob job;
  job.url = request.value("url", std::string()) + request.value("urlFragment", std::string());
  job.method = request.value("method", std::string("GET"));
  job.requestHeaders = request.value("headers", Json::object());
  // Either key appears only once the server has answered or the load has failed, which tells the
  // second pass from the first.
  job.responseStage = params.contains("responseStatusCode") || params.contains("responseErrorReason");
  job.status = params.value("responseStatusCode", 0);
  job.responseHeaders = params.value("responseHeaders", Json::array());
  JobScope scope(job);

  // Null once the view is destroyed: the routines are then skipped, but the request is still
  // answered, as it would otherwise stay paused.
  View* view = host.FindView(viewId);
  if (!job.responseStage) {
    // A frame's new document: the navigation routine may cancel it.
    if (view && view->routines.navigation && params.value("resourceType", std::string()) == "Document") {
      // Copied, because the routine may destroy the view that holds the original.
      const auto routine = view->routines.navigation;
      const int type = view->TakeNavigationType(params.value("frameId", std::string()), job.method);
      const std::uint32_t url = ProcessStrings().Create(Utf8ToUtf16(job.url));
      int go = 0;
      view = CallRoutine(host, viewId, [&] { go = routine.fn(viewId, routine.param, type, url); });
      ProcessStrings().Delete(url);
      // Only the low byte counts: 0x100 cancels the load just as 0 does.
      if (!(go & 0xFF)) {
        host.Send(cdp::kFetchFailRequest, {{"requestId", requestId}, {"errorReason", "Aborted"}}, sessionId);
        return;
      }
    }
    bool blocked = false;
    if (view && view->routines.loadUrlBegin) {
      const auto routine = view->routines.loadUrlBegin;
      // True (low byte) blocks the request, unless the routine answered it.
      view = CallRoutine(host, viewId,
                         [&] { blocked = (routine.fn(viewId, routine.param, job.url.c_str(), job.id) & 0xFF) != 0; });
    }
    // Tested before blocked, so a routine that set data and returned 1 has its data served rather
    // than the request failed.
    if (job.dataSet) {
      host.Send(cdp::kFetchFulfillRequest, FulfilParams(job, requestId), sessionId);
      return;
    }
    if (blocked) {
      host.Send(cdp::kFetchFailRequest, {{"requestId", requestId}, {"errorReason", "BlockedByClient"}}, sessionId);
      return;
    }
    const bool wantResponse = job.hooked || (view && view->routines.response);
    if (job.hooked) HookedRequests().insert(requestId);
    host.Send(cdp::kFetchContinueRequest, ContinueParams(job, requestId, wantResponse), sessionId);
    return;
  }

  // Erasing reads the mark and drops it in one step, so the set does not keep ids whose response
  // has come.
  const bool hooked = HookedRequests().erase(requestId) > 0;
  job.mime = HeaderValue(job.responseHeaders, "content-type");
  const auto semicolon = job.mime.find(';');
  if (semicolon != std::string::npos) job.mime.erase(semicolon);
  // With "text/html; charset=utf-8" this holds "text/html"; comparing against it later shows
  // whether a routine chose another type.
  const std::string servedMime = job.mime;
  if (!params.contains("responseErrorReason")) {
    if (view && hooked && view->routines.loadUrlEnd) {
      const CdpResult body = host.Call(cdp::kFetchGetResponseBody, {{"requestId", requestId}}, sessionId);
      if (body.ok) {
        const std::string data = body.value.value("body", std::string());
        if (body.value.value("base64Encoded", false))
          base::Base64Decode(data, job.body);
        else
          job.body = data;
      }
      // Call handles other events while it waits, so the view may be gone or its routine removed
      // by now.
      view = host.FindView(viewId);
      if (view && view->routines.loadUrlEnd) {
        const auto routine = view->routines.loadUrlEnd;
        view = CallRoutine(host, viewId, [&] {
          routine.fn(viewId, routine.param, job.url.c_str(), job.id, job.body.data(),
                     static_cast<int>(job.body.size()));
        });
      }
    }
    if (view && view->routines.response) {
      const auto routine = view->routines.response;
      CallRoutine(host, viewId, [&] { routine.fn(viewId, routine.param, job.url.c_str(), job.id); });
    }
  }
  if (job.dataSet) {
    if (job.mime == servedMime) job.mime.clear();  // keep the served header as it was
    host.Send(cdp::kFetchFulfillRequest, FulfilParams(job, requestId), sessionId);
  } else {
    host.Send(cdp::kFetchContinueRequest, {{"requestId", requestId}}, sessionId);
  }
}

}  // namespace engine
