/*
 * Answers HTTP requests on a thread of its own, one connection at a time, with at most one answer
 * per connection. The constructor opens the listener before it starts the thread that accepts on
 * it. Serve keeps the current connection in serving_ so that the destructor can interrupt it, then
 * join the thread.
 */
#include "webview/tests/local_http_server.h"

#include <ws2tcpip.h>

#include "tests/support/loopback_listener.h"

namespace webview::testing {

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = testing_support::ListenOnLoopback(port_);
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  closesocket(listener_);  // ends the accept loop
  {
    // The browser may hold a connection open without sending a request on
    // it (a request it has paused, or one it opened ahead of time).
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Shutting down wakes a blocked recv but leaves the closing to the serving thread, so the
    // socket is closed once.
    if (serving_ != INVALID_SOCKET) shutdown(serving_, SD_BOTH);
  }
  thread_.join();
  WSACleanup();
}

std::vector<std::string> LocalHttpServer::RequestLines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requestLines_;
}

void LocalHttpServer::Serve() {
  for (;;) {
    const SOCKET connection = accept(listener_, nullptr, nullptr);
    if (connection == INVALID_SOCKET) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Covers a connection accepted just before the listener closed: the destructor found no
      // serving_ to shut down, so a recv here could block the join.
      if (stopping_) {
        closesocket(connection);
        return;
      }
      serving_ = connection;
    }
    Respond(connection);
    std::lock_guard<std::mutex> lock(mutex_);
    serving_ = INVALID_SOCKET;
    closesocket(connection);
  }
}

void LocalHttpServer::Respond(SOCKET connection) {
  std::string head;
  char buffer[4096];
  // The head may arrive in several pieces, so reading goes on until its blank line.
  while (head.find("\r\n\r\n") == std::string::npos) {
    const int n = recv(connection, buffer, sizeof(buffer), 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string requestLine = head.substr(0, head.find("\r\n"));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requestLines_.push_back(requestLine);
  }
  const Answer answer = handler_(requestLine);
  const std::string response =
      "HTTP/1.1 " + std::to_string(answer.status) +
      " X\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(answer.body.size()) +
      "\r\nConnection: close\r\n\r\n" + answer.body;
  send(connection, response.data(), static_cast<int>(response.size()), 0);
  shutdown(connection, SD_SEND);
}

}  // namespace webview::testing
