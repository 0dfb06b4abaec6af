// A small HTTP/1.1 server on 127.0.0.1 for tests: every request gets the
// answer of a routine of the test, and its request line is kept.
#pragma once
#include <winsock2.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webview::testing {

class LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };
  using Handler = std::function<Answer(const std::string& requestLine)>;

  explicit LocalHttpServer(Handler handler);
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;
  ~LocalHttpServer();

  unsigned short Port() const { return port_; }
  std::vector<std::string> RequestLines();

 private:
  void Serve();
  void Respond(SOCKET connection);

  Handler handler_;
  SOCKET listener_ = INVALID_SOCKET;
  SOCKET serving_ = INVALID_SOCKET;  // guarded by mutex_
  bool stopping_ = false;            // guarded by mutex_
  unsigned short port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> requestLines_;
  std::thread thread_;
};

}  // namespace webview::testing
