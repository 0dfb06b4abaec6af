// Reads whole messages out of the bytes a WebSocket delivers, holding none
// above a limit: a message over it is skipped as its bytes arrive, keeping
// only its first bytes to say whose it was. Pure code, tested natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/protocol/websocket_frame.h"

namespace engine {

struct WsFrameHead;

// The largest protocol message the engine takes. A 32-bit process has 2 GiB
// of address space, fragmented by the system's and Wine's libraries; a
// message is held as bytes read, as text, as parsed JSON (several times the
// text) and often once more converted for the caller, so one message costs
// some six times its size at its peak. At 64 MiB that stays within the
// largest free blocks such a process has; script values are kept up to the
// same 64 MiB of text.
inline constexpr std::uint64_t kMaxMessageBytes = 64ull * 1024 * 1024;

class WsReader {
 public:
  explicit WsReader(std::uint64_t limit = kMaxMessageBytes) : limit_(limit) {}
  void SetLimit(std::uint64_t limit) { limit_ = limit; }
  std::uint64_t Limit() const { return limit_; }

  // Adds bytes read from the socket.
  void Append(std::string_view bytes);

  struct Item {
    enum class Kind { kMessage, kOversized, kPing, kClose };
    Kind kind = Kind::kMessage;
    std::string text;        // the message; a ping's payload; an oversized one's first bytes
    std::uint64_t size = 0;  // an oversized message's size
  };
  // kFrame with `item` filled, kNeedMore, or kError for a malformed stream.
  WsParse Next(Item& item);

  // Bytes held: what has been read and not yet taken.
  std::size_t Held() const { return buffer_.size() - offset_; }
  std::size_t Capacity() const { return buffer_.capacity(); }

  // How much of an oversized message is kept to say whose it was.
  static constexpr std::size_t kHeadBytes = 64;

 private:
  // Drops the bytes taken; lets go of the room a large message needed.
  void Compact();
  // One frame whose head has been read: an item or what stops the reading,
  // nullopt to read on.
  std::optional<WsParse> ControlFrame(const WsFrameHead& head, Item& item);
  std::optional<WsParse> DataFrame(const WsFrameHead& head, Item& item);
  // A frame of a message over the limit; `before`: the message's bytes so far.
  std::optional<WsParse> SkipFrame(const WsFrameHead& head, std::uint64_t before, Item& item);
  WsParse Oversized(Item& item);

  std::uint64_t limit_;
  std::string buffer_;
  std::size_t offset_ = 0;
  bool inMessage_ = false;  // a fragmented message is being joined
  std::string partial_;
  std::uint64_t skip_ = 0;  // bytes of an oversized frame still to drop
  bool skipping_ = false;   // an oversized message continues in further frames
  std::uint64_t skippedSize_ = 0;
  std::string skippedHead_;
};

}  // namespace engine
