// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed pages by path, a
// record of every request, and pages that never answer. Each connection
// is served on a thread of its own; the server stops with the object.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct HttpRequest {
  std::string method;
  std::string path;                            // with the query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool hang = false;  // never answer (the connection stays open until the server stops)
};

// A page of the given type and body, answered with 200.
inline HttpResponse Page(std::string contentType, std::string body) {
  HttpResponse response;
  response.contentType = std::move(contentType);
  response.body = std::move(body);
  return response;
}

// A page that never answers.
inline HttpResponse Hanging() {
  HttpResponse response;
  response.hang = true;
  return response;
}

class HttpServer {
 public:
  HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer();

  bool Running() const { return port_ != 0; }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const;

  void Serve(const std::string& path, HttpResponse response);
  // A handler for paths no fixed page matches; its answer, or 404.
  void Fallback(std::function<HttpResponse(const HttpRequest&)> handler);

  std::vector<HttpRequest> Requests() const;
  int Count(const std::string& path) const;
  // Every request is kept for Requests() and Count() unless this is turned
  // off: a benchmark serving requests for hours must not measure its own
  // server's record of them.
  void KeepRequests(bool keep);

 private:
  void AcceptLoop();
  void ServeConnection(uintptr_t socket);

  uintptr_t listener_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::map<std::string, HttpResponse> pages_;
  std::function<HttpResponse(const HttpRequest&)> fallback_;
  std::vector<HttpRequest> requests_;
  bool keepRequests_ = true;
  std::vector<uintptr_t> open_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace testing_support
