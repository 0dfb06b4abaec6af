// A WebSocket client over Winsock for the browser's DevTools endpoint on
// 127.0.0.1. The socket is read in large blocks and frames are parsed from
// the buffer (one recv per message rather than per frame part: under Wine
// every socket call is costly). A thread waiting for an answer reads the
// socket itself (Pump); the reader thread reads only while nobody waits,
// so an answer never has to be handed from one thread to another.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/win_handles.h"
#include "engine/protocol/cdp_connection.h"
#include "engine/protocol/websocket_frame.h"
#include "engine/protocol/websocket_reader.h"

namespace engine {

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
  // A message over the limit, skipped: its first bytes, its size, the limit.
  using OversizeHandler = std::function<void(const std::string& head, std::uint64_t size, std::uint64_t limit)>;

  // Connects to ws://127.0.0.1:port/path; null with `error` set on failure.
  static std::unique_ptr<WebSocketClient> Connect(int port, const std::string& path, std::string& error);

  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;
  ~WebSocketClient() override;

  // Starts the reader thread. Messages are handled one at a time, in
  // order, on whichever thread reads them. `onClosed` is called once when
  // the socket closes for any reason. A message over the limit is skipped
  // as it arrives and told to `onOversized`.
  void Start(MessageHandler onMessage, CloseHandler onClosed, OversizeHandler onOversized = {});
  // The largest message taken (kMaxMessageBytes unless set); before Start.
  void SetMessageLimit(std::uint64_t bytes) { incoming_.SetLimit(bytes); }
  bool Send(const std::string& message) override;
  bool Pump(std::chrono::microseconds wait, std::chrono::microseconds spin) override;
  // Ends the connection and waits for the reader thread.
  void Close();

 private:
  WebSocketClient(base::UniqueSocket socket, std::string leftover);
  void ReadLoop();
  // Reading, with readMutex_ held; false (or kEnded) when the connection
  // ended, with `why` set. HandleBuffered handles the whole messages in
  // the buffer; ReadOnce adds one non-blocking read to it; ReadAvailable
  // handles everything the buffer and the socket hold without blocking.
  enum class ReadResult { kRead, kNothing, kEnded };
  bool HandleBuffered(size_t& handled, std::string& why);
  // (`afterSleep`: a wait came first, for the round-trip trace.)
  ReadResult ReadOnce(std::string& why, bool afterSleep = false);
  bool ReadAvailable(std::string& why);
  // Whether a read would find bytes (or an error). Under Wine this asks the
  // socket directly, where a read or a wait is a trip to the Wine server:
  // looking for an answer this way leaves the server to the browser's side.
  bool MayRead() const;
  void End(const std::string& why);
  bool StandingAside() const;

  WinsockScope winsock_;
  base::UniqueSocket socket_;
  std::mutex readMutex_;  // one thread reads and handles messages at a time
  WsReader incoming_;     // bytes read past the handshake, taken as messages
  std::vector<char> block_;
  std::mutex sendMutex_;
  std::thread reader_;
  MessageHandler onMessage_;
  CloseHandler onClosed_;
  OversizeHandler onOversized_;
  std::atomic<bool> closing_{false};
  std::atomic<bool> ended_{false};
  // Threads reading in Pump, and when the last one stopped (steady clock
  // ticks). The reader thread stands aside meanwhile and for a short while
  // after, as another call usually follows: each wake of a second thread
  // waiting on the socket costs the waiting caller time under Wine.
  std::atomic<int> pumpers_{0};
  std::atomic<std::int64_t> lastPump_{0};
  static constexpr std::chrono::milliseconds kStandAside{5};
  // When the last message was sent (steady clock ticks); a waiting thread
  // looks for the answer without pause for kBusyLook after it, then pauses
  // kLookPause between looks.
  std::atomic<std::int64_t> lastSend_{0};
  static constexpr std::chrono::microseconds kBusyLook{1000};
  static constexpr std::chrono::microseconds kLookPause{50};
  std::uint32_t maskSeed_;
};

}  // namespace engine
