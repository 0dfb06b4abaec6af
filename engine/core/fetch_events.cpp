/*
 * Answers requests the browser has paused, and login challenges, with commands sent back on the
 * session they came from. Handle runs on the thread reading the socket, and whatever needs no
 * routine is settled right there: a stored override, a login, a plain continue. Requests whose
 * view wants routines are posted to the UI thread, where RequestStage runs first and may let the
 * request go on while asking to see its response; ResponseStage then handles that second pause.
 * hooked_ links the two stages by request id and has no lock, so the code using it must stay on
 * the UI thread.
 */
#include "engine/core/fetch_events.h"

#include "base/base64.h"
#include "engine/core/engine.h"
#include "engine/network/network_jobs.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/engine_strings.h"
#include "engine/support/text_utf.h"
#include "engine/support/ui_thread.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"

namespace engine {
namespace {

// Both stages arrive as the same event; only a pause at the response carries a status code or, for
// a failed request, an error reason.
bool IsResponseStage(const Json& params) {
  return params.contains("responseStatusCode") || params.contains("responseErrorReason");
}

}  // namespace

void FetchEvents::Handle(const std::string& sessionId, const SessionRoute& route, const std::string& method,
                         Json&& params) {
  if (method == cdp::kFetchRequestPaused)
    RequestPaused(sessionId, route, std::move(params));
  else if (method == cdp::kFetchAuthRequired)
    AuthRequired(sessionId, route, params);
}

// Marks are keyed by request, so the session is looked for among the values. A session whose page
// is gone brings no response stage to erase its marks, and they would pile up without this.
void FetchEvents::ForgetSession(const std::string& sessionId) {
  for (auto it = hooked_.begin(); it != hooked_.end();)
    it = it->second == sessionId ? hooked_.erase(it) : std::next(it);
}

void FetchEvents::RequestPaused(const std::string& sessionId, const SessionRoute& route, Json&& params) {
  const std::string requestId = params.value("requestId", std::string());
  // The conditional yields a copy, which the reference keeps alive, so it does not depend on
  // params being moved from further down.
  const Json& request = params.contains("request") ? params["request"] : Json::object();
  std::optional<RequestOverride> entry;
  // Overrides are looked up at the request stage only; a paused response goes on to the routines
  // or the plain continue.
  if (route.overrides && !IsResponseStage(params)) entry = route.overrides->Take(request.value("url", std::string()));
  if (entry && entry->kind == RequestOverride::Kind::kAnswerHtml) {
    engine_.Send(cdp::kFetchFulfillRequest,
                 {{"requestId", requestId},
                  {"responseCode", 200},
                  {"responseHeaders", Json::array({{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}}})},
                  {"body", base::Base64Encode(entry->body)}},
                 sessionId);
  } else if (entry && entry->kind == RequestOverride::Kind::kPost) {
    // Headers given with a continue replace the request's own, so those are copied over before the
    // form's content type is added.
    Json headers = Json::array();
    if (request.contains("headers") && request["headers"].is_object())
      for (const auto& header : request["headers"].items())
        if (header.value().is_string()) headers.push_back({{"name", header.key()}, {"value", header.value()}});
    headers.push_back({{"name", "Content-Type"}, {"value", "application/x-www-form-urlencoded"}});
    engine_.Send(cdp::kFetchContinueRequest,
                 {{"requestId", requestId},
                  {"method", "POST"},
                  {"postData", base::Base64Encode(entry->body)},
                  {"headers", headers}},
                 sessionId);
  } else if (route.view && route.overrides && route.overrides->RoutinesWanted()) {
    // The view's routines see it on the UI thread; whatever happens there
    // (even the view going away first), the request gets its one answer.
    auto shared = std::make_shared<Json>(std::move(params));
    const std::uint32_t viewId = route.view;
    engine_.PostToUi([this, viewId, sessionId, shared] {
      if (!engine_.Stopping()) RunRoutines(viewId, sessionId, *shared);
    });
    // The stage methods send the answer later on the UI thread; sending one here as well would
    // answer the request twice.
    return;
  } else {
    engine_.Send(cdp::kFetchContinueRequest, {{"requestId", requestId}}, sessionId);
  }
  // Stop pausing requests once nothing is left to settle (decided on the
  // UI thread, which also turns pausing on).
  if (entry && route.overrides->Empty() && route.view) {
    // The view may be gone by the time the task runs, so its id is captured and looked up again
    // there.
    const std::uint32_t viewId = route.view;
    engine_.PostToUi([this, viewId] {
      if (View* view = engine_.FindView(viewId)) view->UpdateFetch();
    });
  }
}

void FetchEvents::AuthRequired(const std::string& sessionId, const SessionRoute& route, const Json& params) {
  std::string user, password;
  Json answer = {{"response", "CancelAuth"}};
  // Only a proxy's challenge gets the proxy login; a site's is refused.
  const bool proxy = params.value("authChallenge", Json::object()).value("source", std::string()) == "Proxy";
  if (proxy && route.overrides && route.overrides->Login(user, password))
    answer = {{"response", "ProvideCredentials"}, {"username", user}, {"password", password}};
  engine_.Send(cdp::kFetchContinueWithAuth,
               {{"requestId", params.value("requestId", std::string())}, {"authChallengeResponse", answer}}, sessionId);
}

void FetchEvents::RunRoutines(std::uint32_t viewId, const std::string& sessionId, const Json& params) {
  AssertUiThread();
  const std::string requestId = params.value("requestId", std::string());
  if (IsResponseStage(params))
    ResponseStage(viewId, sessionId, requestId, params);
  else
    RequestStage(viewId, sessionId, requestId, params);
}

namespace {

// The browser reports the fragment apart from the url; joined, "/page" and "#top" give routines
// "/page#top", while overrides are matched without the fragment. At the request stage the status
// is 0 and the response headers are an empty array.
NetJob JobOf(const Json& params) {
  const Json& request = params.value("request", Json::object());
  NetJob job;
  job.url = request.value("url", std::string()) + request.value("urlFragment", std::string());
  job.method = request.value("method", std::string("GET"));
  job.requestHeaders = request.value("headers", Json::object());
  job.responseStage = IsResponseStage(params);
  job.status = params.value("responseStatusCode", 0);
  job.responseHeaders = params.value("responseHeaders", Json::array());
  return job;
}

}  // namespace

// Each path out sends one answer: aborted, fulfilled, blocked or continued. A routine may destroy
// the view, so the pointer is taken anew from every CallRoutine; once it is null the later
// routines are skipped, but the request is still answered.
void FetchEvents::RequestStage(std::uint32_t viewId, const std::string& sessionId, const std::string& requestId,
                               const Json& params) {
  NetJob job = JobOf(params);
  JobScope scope(job);
  View* view = engine_.FindView(viewId);
  // A frame's new document: the navigation routine may cancel it.
  if (view && view->routines.navigation && params.value("resourceType", std::string()) == "Document") {
    // Copied, so the call does not read the view's table while the routine may be changing it or
    // destroying the view.
    const auto routine = view->routines.navigation;
    const int type = view->TakeNavigationType(params.value("frameId", std::string()), job.method);
    const std::uint32_t url = ProcessStrings().Create(Utf8ToUtf16(job.url));
    int go = 0;
    view = CallRoutine(engine_, viewId, [&] { go = routine.fn(viewId, routine.param, type, url); });
    ProcessStrings().Delete(url);
    // Only the low byte is the routine's answer: 0x0100 cancels, 0x0101 lets the navigation go on.
    // As go starts at 0, a routine that gave no answer cancels too.
    if (!(go & 0xFF)) {
      engine_.Send(cdp::kFetchFailRequest, {{"requestId", requestId}, {"errorReason", "Aborted"}}, sessionId);
      return;
    }
  }
  bool blocked = false;
  if (view && view->routines.loadUrlBegin) {
    const auto routine = view->routines.loadUrlBegin;
    // True (low byte) blocks the request, unless the routine answered it.
    view = CallRoutine(engine_, viewId,
                       [&] { blocked = (routine.fn(viewId, routine.param, job.url.c_str(), job.id) & 0xFF) != 0; });
  }
  // Tested before blocked: a routine that supplies data and also returns true gets its data
  // served, not the request failed.
  if (job.dataSet) {
    engine_.Send(cdp::kFetchFulfillRequest, FulfilParams(job, requestId), sessionId);
    return;
  }
  if (blocked) {
    engine_.Send(cdp::kFetchFailRequest, {{"requestId", requestId}, {"errorReason", "BlockedByClient"}}, sessionId);
    return;
  }
  const bool wantResponse = job.hooked || (view && view->routines.response);
  // Only hooked requests are marked. One continued just for the response routine comes back
  // unmarked, and so skips the body and loadUrlEnd.
  if (job.hooked) hooked_[requestId] = sessionId;
  engine_.Send(cdp::kFetchContinueRequest, ContinueParams(job, requestId, wantResponse), sessionId);
}

void FetchEvents::ResponseStage(std::uint32_t viewId, const std::string& sessionId, const std::string& requestId,
                                const Json& params) {
  NetJob job = JobOf(params);
  JobScope scope(job);
  View* view = engine_.FindView(viewId);
  // erase gives the number removed, so this reads the mark and uses it up in one step, even when
  // the view is already gone.
  const bool hooked = hooked_.erase(requestId) > 0;
  job.mime = HeaderValue(job.responseHeaders, "content-type");
  const auto semicolon = job.mime.find(';');
  if (semicolon != std::string::npos) job.mime.erase(semicolon);
  // Type without parameters, "text/html; charset=utf-8" becoming "text/html"; kept to tell below
  // whether a routine changed job.mime.
  const std::string servedMime = job.mime;
  // A failed request has no body to show: the routines are skipped and the continue below lets the
  // failure stand.
  if (!params.contains("responseErrorReason")) {
    if (view && hooked && view->routines.loadUrlEnd) {
      // Fetching the body costs a round trip, so it is done for hooked requests only. If it fails,
      // loadUrlEnd still runs, with a size of 0.
      const CdpResult body = engine_.Call(cdp::kFetchGetResponseBody, {{"requestId", requestId}}, sessionId);
      if (body.ok) {
        const std::string data = body.value.value("body", std::string());
        if (body.value.value("base64Encoded", false))
          base::Base64Decode(data, job.body);
        else
          job.body = data;
      }
      // Call handles queued events while it waits, and these may have destroyed the view or
      // changed its routines, so both are checked again.
      view = engine_.FindView(viewId);
      if (view && view->routines.loadUrlEnd) {
        const auto routine = view->routines.loadUrlEnd;
        view = CallRoutine(engine_, viewId, [&] {
          routine.fn(viewId, routine.param, job.url.c_str(), job.id, job.body.data(),
                     static_cast<int>(job.body.size()));
        });
      }
    }
    if (view && view->routines.response) {
      const auto routine = view->routines.response;
      CallRoutine(engine_, viewId, [&] { routine.fn(viewId, routine.param, job.url.c_str(), job.id); });
    }
  }
  if (job.dataSet) {
    if (job.mime == servedMime) job.mime.clear();  // keep the served header as it was
    engine_.Send(cdp::kFetchFulfillRequest, FulfilParams(job, requestId), sessionId);
  } else {
    // Continuing at this stage passes the browser's own response, or its error, on unchanged.
    engine_.Send(cdp::kFetchContinueRequest, {{"requestId", requestId}}, sessionId);
  }
}

}  // namespace engine
