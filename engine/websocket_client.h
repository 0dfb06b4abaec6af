// A WebSocket client over Winsock for the browser's DevTools endpoint on
// 127.0.0.1. One reader thread reads the socket in large blocks and parses
// frames from its buffer (one recv per message rather than per frame part:
// under Wine every socket call is costly).
#pragma once
#include <winsock2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cdp_connection.h"

namespace engine {

class Socket {
 public:
  Socket() = default;
  explicit Socket(SOCKET s) : s_(s) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : s_(other.s_) { other.s_ = INVALID_SOCKET; }
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      Reset();
      s_ = other.s_;
      other.s_ = INVALID_SOCKET;
    }
    return *this;
  }
  ~Socket() { Reset(); }
  SOCKET Get() const { return s_; }
  bool Valid() const { return s_ != INVALID_SOCKET; }
  void Reset() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    s_ = INVALID_SOCKET;
  }

 private:
  SOCKET s_ = INVALID_SOCKET;
};

// Winsock started for as long as the object lives.
class WinsockScope {
 public:
  WinsockScope();
  WinsockScope(const WinsockScope&) = delete;
  WinsockScope& operator=(const WinsockScope&) = delete;
  ~WinsockScope();
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

class WebSocketClient : public MessageSender {
 public:
  using MessageHandler = std::function<void(const std::string& message)>;
  using CloseHandler = std::function<void(const std::string& why)>;

  // Connects to ws://127.0.0.1:port/path; null with `error` set on failure.
  static std::unique_ptr<WebSocketClient> Connect(int port, const std::string& path, std::string& error);

  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;
  ~WebSocketClient() override;

  // Starts the reader thread. `onClosed` is called once, on that thread,
  // when the socket closes for any reason.
  void Start(MessageHandler onMessage, CloseHandler onClosed);
  bool Send(const std::string& message) override;
  // Ends the connection and waits for the reader thread.
  void Close();

 private:
  WebSocketClient(Socket socket, std::string leftover);
  void ReadLoop();

  WinsockScope winsock_;
  Socket socket_;
  std::string buffer_;  // bytes read past the handshake
  std::mutex sendMutex_;
  std::thread reader_;
  MessageHandler onMessage_;
  CloseHandler onClosed_;
  std::atomic<bool> closing_{false};
  std::uint32_t maskSeed_;
};

}  // namespace engine
