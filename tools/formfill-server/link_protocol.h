// One page's connection as the server sees it, without the socket: bytes
// received go in, and out come the bytes to send back, the page's whole
// text messages and whether the connection is over. Before the handshake
// the bytes are the HTTP upgrade request; after it, WebSocket frames.
// Frames from the page must be masked (as every browser's are); control
// frames are answered here (ping with pong, close with close).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/protocol/websocket_frame.h"

namespace formfill {

// A message larger than this ends the connection (close code 1009).
inline constexpr std::size_t kMaxMessage = 64u << 20;

struct LinkOutput {
  std::string send;                   // bytes to write to the socket now
  std::vector<std::string> messages;  // the page's whole data messages, in order
  bool linked = false;                // the handshake completed with these bytes
  bool end = false;                   // close the connection once `send` is written
};

class LinkProtocol {
 public:
  LinkOutput Receive(std::string_view bytes);
  bool Linked() const { return state_ == State::kOpen; }

  // A server frame (never masked) carrying a whole text message.
  static std::string TextFrame(std::string_view message);
  static std::string CloseFrame(std::uint16_t code);

 private:
  enum class State { kRequest, kOpen, kEnded };
  void ReadRequest(LinkOutput& out);
  void ReadFrames(LinkOutput& out);
  void Fail(std::uint16_t code, LinkOutput& out);

  State state_ = State::kRequest;
  std::string buffer_;
  std::size_t messageBytes_ = 0;  // of the data message being assembled
  engine::WsMessageAssembler assembler_;
};

}  // namespace formfill
