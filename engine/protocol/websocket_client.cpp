#include "engine/protocol/websocket_client.h"

#include <ws2tcpip.h>

#include <chrono>
#include <exception>
#include <random>

#include "base/base64.h"
#include "base/scope_guard.h"
#include "engine/protocol/round_trip_trace.h"
#include "engine/protocol/short_nap.h"
#include "engine/protocol/websocket_frame.h"

namespace engine {

WinsockScope::WinsockScope() {
  WSADATA data;
  ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockScope::~WinsockScope() {
  if (ok_) WSACleanup();
}

namespace {

// Waits until the socket can be read (or written); false on error or time-out.
bool WaitReady(SOCKET s, bool forWriting, long microseconds) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval wait{microseconds / 1000000, microseconds % 1000000};
  return select(0, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &wait) > 0;
}

bool SendAll(SOCKET s, const char* data, size_t size) {
  while (size > 0) {
    const int n = send(s, data, static_cast<int>(size), 0);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK && WaitReady(s, true, 5000000)) continue;
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<WebSocketClient> WebSocketClient::Connect(int port, const std::string& path, std::string& error) {
  WinsockScope winsock;  // keeps Winsock up while connecting; the client holds its own
  base::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!s) {
    error = "cannot make a socket";
    return nullptr;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    error = "cannot connect to 127.0.0.1:" + std::to_string(port);
    return nullptr;
  }
  BOOL noDelay = TRUE;
  setsockopt(s.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof(noDelay));

  std::random_device random;
  std::string keyBytes;
  for (int i = 0; i < 16; ++i) keyBytes.push_back(static_cast<char>(random() & 0xFF));
  const std::string key = base::Base64Encode(keyBytes);
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                              "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  if (!SendAll(s.Get(), request.data(), request.size())) {
    error = "cannot send the handshake";
    return nullptr;
  }
  std::string response;
  char block[4096];
  size_t headerEnd = std::string::npos;
  while ((headerEnd = response.find("\r\n\r\n")) == std::string::npos) {
    const int n = recv(s.Get(), block, sizeof(block), 0);
    if (n <= 0 || response.size() > 65536) {
      error = "the handshake was not answered";
      return nullptr;
    }
    response.append(block, static_cast<size_t>(n));
  }
  const std::string head = response.substr(0, headerEnd);
  if (head.compare(0, 12, "HTTP/1.1 101") != 0 || head.find(WebSocketAccept(key)) == std::string::npos) {
    error = "the handshake was refused: " + head.substr(0, head.find("\r\n"));
    return nullptr;
  }
  return std::unique_ptr<WebSocketClient>(new WebSocketClient(std::move(s), response.substr(headerEnd + 4)));
}

WebSocketClient::WebSocketClient(base::UniqueSocket socket, std::string leftover)
    : socket_(std::move(socket)),
      block_(1 << 18),
      maskSeed_(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
  incoming_.Append(leftover);
}

WebSocketClient::~WebSocketClient() { Close(); }

void WebSocketClient::Start(MessageHandler onMessage, CloseHandler onClosed, OversizeHandler onOversized) {
  u_long nonBlocking = 1;
  ioctlsocket(socket_.Get(), FIONBIO, &nonBlocking);
  onMessage_ = std::move(onMessage);
  onClosed_ = std::move(onClosed);
  onOversized_ = std::move(onOversized);
  reader_ = std::thread([this] { ReadLoop(); });
}

bool WebSocketClient::Send(const std::string& message) {
  std::lock_guard<std::mutex> lock(sendMutex_);
  if (!socket_ || closing_) return false;
  maskSeed_ = maskSeed_ * 1664525u + 1013904223u;
  std::string frame;
  frame.reserve(message.size() + 14);
  AppendClientFrame(WsOpcode::kText, message, maskSeed_, frame);
  lastSend_ = std::chrono::steady_clock::now().time_since_epoch().count();
  return SendAll(socket_.Get(), frame.data(), frame.size());
}

void WebSocketClient::Close() {
  closing_ = true;
  if (socket_) shutdown(socket_.Get(), SD_BOTH);
  if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
  std::lock_guard<std::mutex> lock(sendMutex_);
  socket_.Reset();
}

bool WebSocketClient::HandleBuffered(size_t& handled, std::string& why) {
  for (;;) {
    WsReader::Item item;
    const WsParse parsed = incoming_.Next(item);
    if (parsed == WsParse::kError) {
      why = "malformed frame";
      return false;
    }
    if (parsed != WsParse::kFrame) return true;
    switch (item.kind) {
      case WsReader::Item::Kind::kClose:
        why = "the browser closed the connection";
        return false;
      case WsReader::Item::Kind::kPing: {
        std::lock_guard<std::mutex> lock(sendMutex_);
        std::string pong;
        AppendClientFrame(WsOpcode::kPong, item.text, maskSeed_, pong);
        SendAll(socket_.Get(), pong.data(), pong.size());
        break;
      }
      case WsReader::Item::Kind::kOversized:
        // Counted as handled: the call it answered has failed with it.
        ++handled;
        if (onOversized_) onOversized_(item.text, item.size, incoming_.Limit());
        break;
      case WsReader::Item::Kind::kMessage:
        ++handled;
        onMessage_(item.text);
        break;
    }
  }
}

WebSocketClient::ReadResult WebSocketClient::ReadOnce(std::string& why, bool afterSleep) {
  const int n = recv(socket_.Get(), block_.data(), static_cast<int>(block_.size()), 0);
  if (n > 0) {
    RoundTripTrace::NoteRead(std::this_thread::get_id() != reader_.get_id(), afterSleep);
    incoming_.Append(std::string_view(block_.data(), static_cast<size_t>(n)));
    return ReadResult::kRead;
  }
  if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK && !closing_) return ReadResult::kNothing;
  why = closing_ ? "closed" : "the browser closed the connection";
  return ReadResult::kEnded;
}

bool WebSocketClient::MayRead() const {
  u_long waiting = 0;
  return ioctlsocket(socket_.Get(), FIONREAD, &waiting) != 0 || waiting > 0;
}

bool WebSocketClient::ReadAvailable(std::string& why) {
  for (;;) {
    size_t handled = 0;
    if (!HandleBuffered(handled, why)) return false;
    switch (ReadOnce(why)) {
      case ReadResult::kRead:
        continue;
      case ReadResult::kNothing:
        return true;
      case ReadResult::kEnded:
        return false;
    }
  }
}

void WebSocketClient::End(const std::string& why) {
  if (ended_.exchange(true)) return;
  if (onClosed_) onClosed_(why);
}

bool WebSocketClient::Pump(std::chrono::microseconds wait, std::chrono::microseconds spin) {
  if (ended_ || closing_) return false;
  ++pumpers_;
  // However this ends (a message's handler may throw), the reader thread
  // must not stand aside for good: the count and the time are restored.
  const auto pumped = base::OnScopeExit([this] {
    lastPump_ = std::chrono::steady_clock::now().time_since_epoch().count();
    --pumpers_;
  });
  std::string why;
  bool alive = true;
  {
    // Whole messages already buffered first; otherwise one wait and one
    // read: every socket call is a trip to the Wine server.
    std::unique_lock<std::mutex> lock(readMutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      // The reader thread is handling what came, perhaps the answer: the
      // caller looks again before waiting on a socket already emptied.
      lock.lock();
      return !ended_;
    }
    size_t handled = 0;
    alive = HandleBuffered(handled, why);
    // First without sleeping: looking that finds nothing is cheaper than a
    // wake-up from a wait. It asks the socket what it holds rather than
    // reading: a read is a trip to the Wine server, which the browser's
    // answer needs meanwhile (the send, our next read). Right after a send
    // it looks without pause, as most answers come within a millisecond;
    // later it pauses between looks (where pauses that short exist), so a
    // slow answer does not find the browser short of a processor this
    // thread holds. Without such pauses it waits in select instead.
    const auto now = std::chrono::steady_clock::now();
    const auto spinUntil = now + spin;
    const auto busyUntil =
        std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastSend_.load())) + kBusyLook;
    while (alive && handled == 0 && std::chrono::steady_clock::now() < spinUntil) {
      if (!MayRead()) {
        if (std::chrono::steady_clock::now() < busyUntil)
          std::this_thread::yield();
        else if (!ShortNap(kLookPause))
          break;
        continue;
      }
      const ReadResult read = ReadOnce(why);
      if (read == ReadResult::kNothing) continue;
      alive = read != ReadResult::kEnded && HandleBuffered(handled, why);
      if (handled == 0) break;  // part of a message: the wait below reads the rest
    }
    if (alive && handled == 0 && WaitReady(socket_.Get(), false, static_cast<long>(wait.count()))) {
      const ReadResult read = ReadOnce(why, true);
      alive = read != ReadResult::kEnded && HandleBuffered(handled, why);
    }
  }
  if (!alive) End(why);
  return alive;
}

bool WebSocketClient::StandingAside() const {
  const auto since = std::chrono::steady_clock::now().time_since_epoch().count() - lastPump_.load();
  return pumpers_ > 0 || since < std::chrono::duration_cast<std::chrono::steady_clock::duration>(kStandAside).count();
}

void WebSocketClient::ReadLoop() {
  std::string why;
  for (;;) {
    if (closing_) why = "closed";
    if (ended_ || closing_) break;
    if (StandingAside()) {
      std::this_thread::sleep_for(kStandAside);
      continue;
    }
    WaitReady(socket_.Get(), false, 100000);
    if (StandingAside()) continue;  // the waiting thread reads what came
    std::lock_guard<std::mutex> lock(readMutex_);
    // A waiting thread may have begun reading while this one came for the
    // lock; what it awaits is for it to read.
    if (StandingAside()) continue;
    // A thread's entry: what reading throws ends the connection with its
    // reason, as a closed socket does, so every waiter fails at once.
    bool more = false;
    try {
      more = ReadAvailable(why);
    } catch (const std::exception& e) {
      why = std::string("the connection's reader failed: ") + e.what();
    } catch (...) {
      why = "the connection's reader failed";
    }
    if (!more) break;
  }
  End(why);
}

}  // namespace engine
