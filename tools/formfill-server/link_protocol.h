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
#include "upgrade_request.h"

namespace formfill {

// A page's messages are its announcement, heartbeats and the values of the
// scripts it ran (a page's HTML read whole is the largest of them): a
// message larger than this ends the connection (close code 1009).
inline constexpr std::size_t kDefaultMaxMessage = 4u << 20;

struct LinkOutput {
  std::string send;                   // bytes to write to the socket now
  std::vector<std::string> messages;  // the page's whole data messages, in order
  bool linked = false;                // the handshake completed with these bytes
  std::string origin;                 // when linked: the page's Origin (empty: none sent)
  bool end = false;                   // close the connection once `send` is written
  std::string why;                    // when this side ends it: what for, for the operator
};

class LinkProtocol {
 public:
  explicit LinkProtocol(LinkAccess access = {}, std::size_t maxMessage = kDefaultMaxMessage);

  LinkOutput Receive(std::string_view bytes);
  // Ends the connection from this side, adding to `out`: a close frame with
  // `code` once linked, else an HTTP answer of `httpStatus`.
  void End(std::uint16_t code, std::string_view httpStatus, std::string why, LinkOutput& out);

  bool Linked() const { return state_ == State::kOpen; }
  // Bytes received and kept for a frame or message still incomplete.
  std::size_t HeldBytes() const { return buffer_.size() + messageBytes_; }
  std::size_t BufferCapacity() const { return buffer_.capacity(); }

  // A server frame (never masked) carrying a whole text message.
  static std::string TextFrame(std::string_view message);
  static std::string CloseFrame(std::uint16_t code);

 private:
  enum class State { kRequest, kOpen, kEnded };
  void ReadRequest(LinkOutput& out);
  void ReadFrames(LinkOutput& out);
  void Fail(std::uint16_t code, const std::string& why, LinkOutput& out);

  LinkAccess access_;
  std::size_t maxMessage_;
  State state_ = State::kRequest;
  std::string buffer_;
  std::size_t messageBytes_ = 0;  // of the data message being assembled
  engine::WsMessageAssembler assembler_;
};

}  // namespace formfill
