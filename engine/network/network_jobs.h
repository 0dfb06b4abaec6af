// Network jobs: a page request paused for the view's routines. A job handle
// is valid while a routine runs for it (wkeOnLoadUrlBegin, wkeOnLoadUrlEnd,
// wkeNetOnResponse); the wkeNet* exports read and change the job, and when
// the routines are done the request gets exactly one answer from what they
// did (the engine's Fetch handler sends it): the routine's own body, the
// request sent on (with its changed headers, and asking for the response
// when hooked), or refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/protocol/cdp_connection.h"

namespace engine {

struct NetJob {
  std::uint32_t id = 0;
  std::string url;
  std::string method;
  Json requestHeaders = Json::object();
  bool responseStage = false;
  int status = 0;
  Json responseHeaders = Json::array();
  std::string mime;  // the type set by a routine, or the response's
  bool hooked = false;
  bool dataSet = false;
  std::string data;  // the body a routine answers with
  std::string body;  // a hooked response's body, as wkeOnLoadUrlEnd sees it
  std::vector<std::pair<std::string, std::string>> setRequestHeaders;
  std::vector<std::pair<std::string, std::string>> setResponseHeaders;
};

// The job of a handle while its routine runs; null otherwise.
NetJob* FindJob(std::uint32_t id);

// Gives a job its handle for as long as its routines run.
class JobScope {
 public:
  explicit JobScope(NetJob& job);
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;
  ~JobScope();

 private:
  static std::uint32_t next_;
  std::uint32_t id_;
};

// The value of a header (name in lower case) in a protocol header list.
std::string HeaderValue(const Json& headers, const std::string& name);

// The answers a job's request gets: fulfilled with the routine's body, or
// continued with the routine's request headers (asking for the response
// when `wantResponse`).
Json FulfilParams(const NetJob& job, const std::string& requestId);
Json ContinueParams(const NetJob& job, const std::string& requestId, bool wantResponse);

}  // namespace engine
