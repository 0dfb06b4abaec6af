// The DevTools WebSocket client against a small server on 127.0.0.1 that
// speaks as the browser does: who reads the socket, and what a failing
// message handler leaves behind.
#include "engine/protocol/websocket_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/loopback_listener.h"
#include "tests/support/websocket_frames.h"

namespace engine {
namespace {

// One unmasked server frame carrying `payload` (RFC 6455, 5.2).
std::string ServerFrame(const std::string& payload) { return testing_support::WebSocketFrame(1, payload); }

// A server for one client: it answers the handshake, then sends what the
// test gives it.
class FakeBrowserSocket {
 public:
  FakeBrowserSocket() : listener_(testing_support::ListenOnLoopback(port_)) {}
  // Accepts the client and answers its handshake; `first` goes out with the
  // answer, in the same send.
  void Serve(const std::string& first) {
    thread_ = std::thread([this, first] {
      peer_.Reset(accept(listener_.Get(), nullptr, nullptr));
      std::string request;
      char chunk[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = recv(peer_.Get(), chunk, sizeof(chunk), 0);
        if (n <= 0) return;
        request.append(chunk, static_cast<size_t>(n));
      }
      const size_t at = request.find("Sec-WebSocket-Key: ") + 19;
      const std::string key = request.substr(at, request.find("\r\n", at) - at);
      Send(
          "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Accept: " +
          WebSocketAccept(key) + "\r\n\r\n" + first);
    });
  }
  void WaitServed() { thread_.join(); }
  void Send(const std::string& bytes) { send(peer_.Get(), bytes.data(), static_cast<int>(bytes.size()), 0); }
  int Port() const { return port_; }

 private:
  WinsockScope winsock_;
  unsigned short port_ = 0;
  base::UniqueSocket listener_;
  base::UniqueSocket peer_;
  std::thread thread_;
};

// The messages the client handed on, waited for by the test.
struct Received {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> messages;
  void Add(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    messages.push_back(message);
    changed.notify_all();
  }
  bool WaitFor(const std::string& message) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10),
                            [&] { return std::find(messages.begin(), messages.end(), message) != messages.end(); });
  }
};

// A handler that throws while a waiting caller reads leaves the reader
// thread to read what comes next: it does not stand aside for good.
TEST(WebSocketClient, AHandlerThatThrowsInAWaitingReadLeavesTheReaderThreadReading) {
  FakeBrowserSocket server;
  // The first message arrives with the handshake's answer, so it is in the
  // client's buffer before its reader thread starts: the waiting caller's
  // read below is the one that handles it.
  server.Serve(ServerFrame("throw"));
  std::string error;
  const auto client = WebSocketClient::Connect(server.Port(), "/devtools", error);
  ASSERT_TRUE(client) << error;
  server.WaitServed();
  Received received;
  const std::thread::id caller = std::this_thread::get_id();
  client->Start(
      [&](const std::string& message) {
        received.Add(message);
        if (message == "throw" && std::this_thread::get_id() == caller) throw std::runtime_error("handler failed");
      },
      [](const std::string&) {});
  EXPECT_THROW(client->Pump(std::chrono::seconds(1), std::chrono::microseconds(0)), std::runtime_error);
  ASSERT_TRUE(received.WaitFor("throw"));
  // Nobody waits now: the reader thread reads what the browser sends.
  server.Send(ServerFrame("after"));
  EXPECT_TRUE(received.WaitFor("after")) << "the reader thread still stands aside";
  client->Close();
}

}  // namespace
}  // namespace engine
