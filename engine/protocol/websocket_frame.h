// WebSocket framing (RFC 6455) for a client: frames we send are masked;
// frames we read are parsed out of a byte buffer that may hold any number of
// whole or partial frames, so the socket can be read in large blocks.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class WsOpcode : std::uint8_t {
  kContinuation = 0x0,
  kText = 0x1,
  kBinary = 0x2,
  kClose = 0x8,
  kPing = 0x9,
  kPong = 0xA,
};

// Appends one final, masked client frame carrying `payload` to `out`.
void AppendClientFrame(WsOpcode opcode, std::string_view payload, std::uint32_t maskKey, std::string& out);

struct WsFrame {
  WsOpcode opcode = WsOpcode::kText;
  bool final = true;
  std::string payload;  // unmasked
};

enum class WsParse { kFrame, kNeedMore, kError };

// Takes one frame from the front of `buffer` (consuming its bytes) when a
// whole one is there. Frames larger than `maxPayload` are an error.
WsParse TakeFrame(std::string& buffer, std::size_t& offset, WsFrame& frame, std::uint64_t maxPayload = (1ull << 31));

// Joins fragmented messages: feed frames in order; a complete text or
// binary message is returned through `message`.
class WsMessageAssembler {
 public:
  // True when `frame` completed a data message (now in `message`); false
  // for fragments and control frames. `error` is set on a protocol fault.
  bool Add(WsFrame&& frame, std::string& message, bool& error);

 private:
  bool inMessage_ = false;
  std::string partial_;
};

// The value of Sec-WebSocket-Accept for a given Sec-WebSocket-Key.
std::string WebSocketAccept(std::string_view key);

}  // namespace engine
