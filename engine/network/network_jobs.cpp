#include "engine/network/network_jobs.h"

#include <map>
#include <set>

#include "base/ascii_text.h"
#include "base/base64.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/engine_strings.h"
#include "engine/support/text_utf.h"
#include "engine/view/routine_call.h"
#include "engine/view/view.h"
#include "engine/view/view_host.h"

namespace engine {
namespace {

std::map<std::uint32_t, NetJob*>& LiveJobs() {
  static std::map<std::uint32_t, NetJob*> jobs;
  return jobs;
}

// Requests whose routine asked for the response (by request id).
std::set<std::string>& HookedRequests() {
  static std::set<std::string> hooked;
  return hooked;
}

// Registers a job for as long as its routines run.
class JobScope {
 public:
  explicit JobScope(NetJob& job) : id_(job.id = ++next_) { LiveJobs()[id_] = &job; }
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;
  ~JobScope() { LiveJobs().erase(id_); }

 private:
  static std::uint32_t next_;
  std::uint32_t id_;
};
std::uint32_t JobScope::next_ = 0;

std::string HeaderValue(const Json& headers, const std::string& name) {
  for (const Json& header : headers)
    if (base::AsciiLower(header.value("name", std::string())) == name) return header.value("value", std::string());
  return {};
}

Json WithHeader(Json headers, const std::string& name, const std::string& value) {
  const std::string key = base::AsciiLower(name);
  Json out = Json::array();
  for (const Json& header : headers)
    if (base::AsciiLower(header.value("name", std::string())) != key) out.push_back(header);
  out.push_back({{"name", name}, {"value", value}});
  return out;
}

// The character set a browser of this system reads undeclared text in, as
// Chrome does on a Windows of that language; "" where it is windows-1252,
// the browser's own default.
std::string SystemCharset() {
  switch (GetACP()) {
    case 936:
      return "GBK";
    case 950:
      return "Big5";
    case 932:
      return "Shift_JIS";
    case 949:
      return "EUC-KR";
    case 874:
      return "windows-874";
    case 1250:
      return "windows-1250";
    case 1251:
      return "windows-1251";
    case 1253:
      return "windows-1253";
    case 1254:
      return "windows-1254";
    case 1255:
      return "windows-1255";
    case 1256:
      return "windows-1256";
    case 1257:
      return "windows-1257";
    case 1258:
      return "windows-1258";
    default:
      return {};
  }
}

bool IsText(const std::string& mime) {
  const std::string type = base::AsciiLower(mime);
  return type.rfind("text/", 0) == 0 || type.find("javascript") != std::string::npos ||
         type.find("json") != std::string::npos || type.find("xml") != std::string::npos;
}

// A routine's text body of a type without a character set gets one, so the
// browser does not read it as windows-1252: UTF-8 when it is UTF-8, else
// the system code page's (the routine's program's own text).
std::string WithCharset(const std::string& mime, const std::string& body) {
  if (!IsText(mime) || base::AsciiLower(mime).find("charset=") != std::string::npos) return mime;
  const std::string charset = UndeclaredCharset(body, SystemCharset());
  return charset.empty() ? mime : mime + "; charset=" + charset;
}

// The response a routine's body makes: its status and headers, the body's
// own length, and the type the routine set.
Json FulfilParams(const NetJob& job, const std::string& requestId) {
  Json headers = Json::array();
  if (job.responseStage)
    for (const Json& header : job.responseHeaders) {
      const std::string name = base::AsciiLower(header.value("name", std::string()));
      if (name != "content-length" && name != "content-encoding" && name != "transfer-encoding")
        headers.push_back(header);
    }
  if (!job.mime.empty() || !job.responseStage)
    headers = WithHeader(headers, "Content-Type", WithCharset(job.mime.empty() ? "text/html" : job.mime, job.data));
  for (const auto& header : job.setResponseHeaders) headers = WithHeader(headers, header.first, header.second);
  return {{"requestId", requestId},
          {"responseCode", job.responseStage && job.status > 0 ? job.status : 200},
          {"responseHeaders", headers},
          {"body", base::Base64Encode(job.data)}};
}

Json ContinueParams(const NetJob& job, const std::string& requestId, bool wantResponse) {
  Json params = {{"requestId", requestId}};
  if (!job.responseStage && !job.setRequestHeaders.empty()) {
    Json headers = Json::array();
    for (const auto& header : job.requestHeaders.items())
      if (header.value().is_string()) headers.push_back({{"name", header.key()}, {"value", header.value()}});
    for (const auto& header : job.setRequestHeaders) headers = WithHeader(headers, header.first, header.second);
    params["headers"] = headers;
  }
  if (!job.responseStage && wantResponse) params["interceptResponse"] = true;
  return params;
}

}  // namespace

NetJob* FindJob(std::uint32_t id) {
  const auto it = LiveJobs().find(id);
  return it == LiveJobs().end() ? nullptr : it->second;
}

void HandlePausedRequest(ViewHost& host, std::uint32_t viewId, const std::string& sessionId, const Json& params) {
  const std::string requestId = params.value("requestId", std::string());
  const Json& request = params.value("request", Json::object());
  NetJob job;
  job.url = request.value("url", std::string()) + request.value("urlFragment", std::string());
  job.method = request.value("method", std::string("GET"));
  job.requestHeaders = request.value("headers", Json::object());
  job.responseStage = params.contains("responseStatusCode") || params.contains("responseErrorReason");
  job.status = params.value("responseStatusCode", 0);
  job.responseHeaders = params.value("responseHeaders", Json::array());
  JobScope scope(job);

  View* view = host.FindView(viewId);
  if (!job.responseStage) {
    // A frame's new document: the navigation routine may cancel it.
    if (view && view->routines.navigation && params.value("resourceType", std::string()) == "Document") {
      const auto routine = view->routines.navigation;
      const int type = view->TakeNavigationType(params.value("frameId", std::string()), job.method);
      const std::uint32_t url = ProcessStrings().Create(Utf8ToUtf16(job.url));
      int go = 0;
      view = CallRoutine(host, viewId, [&] { go = routine.fn(viewId, routine.param, type, url); });
      ProcessStrings().Delete(url);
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

  const bool hooked = HookedRequests().erase(requestId) > 0;
  job.mime = HeaderValue(job.responseHeaders, "content-type");
  const auto semicolon = job.mime.find(';');
  if (semicolon != std::string::npos) job.mime.erase(semicolon);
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
