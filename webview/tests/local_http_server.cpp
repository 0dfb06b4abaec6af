#include "webview/tests/local_http_server.h"

#include <ws2tcpip.h>

namespace webview::testing {

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  listen(listener_, 16);
  int size = sizeof(address);
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  closesocket(listener_);  // ends the accept loop
  {
    // The browser may hold a connection open without sending a request on
    // it (a request it has paused, or one it opened ahead of time).
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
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
  const std::string response = "HTTP/1.1 " + std::to_string(answer.status) +
                               " X\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                               std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
  send(connection, response.data(), static_cast<int>(response.size()), 0);
  shutdown(connection, SD_SEND);
}

}  // namespace webview::testing
