#include "engine/network/network_jobs.h"

#include <windows.h>

#include <map>

#include "base/ascii_text.h"
#include "base/base64.h"
#include "engine/support/text_utf.h"

namespace engine {
namespace {

std::map<std::uint32_t, NetJob*>& LiveJobs() {
  static std::map<std::uint32_t, NetJob*> jobs;
  return jobs;
}

}  // namespace

std::string HeaderValue(const Json& headers, const std::string& name) {
  for (const Json& header : headers)
    if (base::AsciiLower(header.value("name", std::string())) == name) return header.value("value", std::string());
  return {};
}

namespace {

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

}  // namespace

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

NetJob* FindJob(std::uint32_t id) {
  const auto it = LiveJobs().find(id);
  return it == LiveJobs().end() ? nullptr : it->second;
}

JobScope::JobScope(NetJob& job) : id_(job.id = ++next_) { LiveJobs()[id_] = &job; }

JobScope::~JobScope() { LiveJobs().erase(id_); }

std::uint32_t JobScope::next_ = 0;

}  // namespace engine
