/*
 * Turns a growing byte buffer into messages, pings, closes and notices of oversized messages.
 * Append adds bytes, and Next is called until it answers something other than kFrame; it reads a
 * frame's head, then passes the frame to DataFrame or ControlFrame. Taken bytes are only stepped
 * over by `offset_`, and Compact erases them once more input is needed. Two states outlast a call:
 * a message being joined in `partial_`, and one being skipped, tracked by `skip_` and `skipping_`.
 */
#include "engine/protocol/websocket_reader.h"

#include <algorithm>

namespace engine {
namespace {

// A buffer keeps this much room between messages; more, once not needed,
// is given back.
constexpr std::size_t kKeptCapacity = 1 << 20;

}  // namespace

// Defined outside the unnamed namespace because the header forward-declares it for WsReader's
// private methods.
struct WsFrameHead {
  bool final = true;
  WsOpcode opcode = WsOpcode::kText;
  bool masked = false;
  std::uint8_t mask[4] = {0, 0, 0, 0};
  std::size_t size = 0;  // of the header
  std::uint64_t length = 0;
};

namespace {

// Reads the head without moving the offset, so after kNeedMore it is simply parsed again from its
// first byte. `head` may be partly filled then and must not be used.
WsParse ReadHead(const std::string& buffer, std::size_t offset, WsFrameHead& head) {
  const std::size_t available = buffer.size() - offset;
  if (available < 2) return WsParse::kNeedMore;
  const auto* p = reinterpret_cast<const std::uint8_t*>(buffer.data() + offset);
  if (p[0] & 0x70) return WsParse::kError;  // no extensions were agreed
  head.final = (p[0] & 0x80) != 0;
  head.opcode = static_cast<WsOpcode>(p[0] & 0x0F);
  head.masked = (p[1] & 0x80) != 0;
  head.length = p[1] & 0x7F;
  head.size = 2;
  if (head.length == 126) {
    if (available < 4) return WsParse::kNeedMore;
    head.length = (std::uint64_t(p[2]) << 8) | p[3];
    head.size = 4;
  } else if (head.length == 127) {
    if (available < 10) return WsParse::kNeedMore;
    head.length = 0;
    for (int i = 0; i < 8; ++i) head.length = (head.length << 8) | p[2 + i];
    // RFC 6455 requires the top bit of a 64-bit length to be zero.
    if (head.length >> 63) return WsParse::kError;
    head.size = 10;
  }
  if (head.masked) {
    if (available < head.size + 4) return WsParse::kNeedMore;
    std::copy(p + head.size, p + head.size + 4, head.mask);
    head.size += 4;
  }
  return WsParse::kFrame;
}

std::string Payload(const std::string& buffer, std::size_t at, std::size_t length, const WsFrameHead& head) {
  std::string payload = buffer.substr(at, length);
  if (head.masked)
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ head.mask[i & 3]);
  return payload;
}

bool IsData(WsOpcode opcode) {
  return opcode == WsOpcode::kText || opcode == WsOpcode::kBinary || opcode == WsOpcode::kContinuation;
}

}  // namespace

void WsReader::Append(std::string_view bytes) { buffer_.append(bytes.data(), bytes.size()); }

// Runs when Next is about to ask for more bytes, not after each frame, so a buffer full of small
// frames is shifted once rather than once per frame.
void WsReader::Compact() {
  if (offset_ > 0) {
    buffer_.erase(0, offset_);
    offset_ = 0;
  }
  // Copying into a fresh string is what releases the room. It is done only when at most half of
  // the kept 1 MiB is in use, so the copy stays small.
  if (buffer_.capacity() > kKeptCapacity && buffer_.size() <= kKeptCapacity / 2) std::string(buffer_).swap(buffer_);
  if (!inMessage_ && partial_.capacity() > kKeptCapacity) std::string().swap(partial_);
}

WsParse WsReader::Oversized(Item& item) {
  item = {Item::Kind::kOversized, std::move(skippedHead_), skippedSize_};
  skippedHead_.clear();
  return WsParse::kFrame;
}

WsParse WsReader::Next(Item& item) {
  for (;;) {
    // The rest of an oversized frame goes first, since those bytes are payload and would otherwise
    // be parsed as a head. With 1000 bytes to skip and 300 held, 300 are dropped, 700 remain and
    // more input is asked for.
    if (skip_ > 0) {
      const std::uint64_t dropped = std::min<std::uint64_t>(skip_, Held());
      offset_ += static_cast<std::size_t>(dropped);
      skip_ -= dropped;
      if (skip_ > 0) {
        Compact();
        return WsParse::kNeedMore;
      }
      // The message is reported only after its last frame has been dropped; while `skipping_` is
      // set, the loop goes on to the next head.
      if (!skipping_) {
        Compact();
        return Oversized(item);
      }
    }
    WsFrameHead head;
    const WsParse parsed = ReadHead(buffer_, offset_, head);
    if (parsed == WsParse::kNeedMore) Compact();
    if (parsed != WsParse::kFrame) return parsed;
    const std::optional<WsParse> taken = IsData(head.opcode) ? DataFrame(head, item) : ControlFrame(head, item);
    if (!taken) continue;
    if (*taken == WsParse::kNeedMore) Compact();
    return *taken;
  }
}

std::optional<WsParse> WsReader::ControlFrame(const WsFrameHead& head, Item& item) {
  // Control frames are small by the protocol's rule.
  if (head.length > 125 || !head.final) return WsParse::kError;
  const std::size_t payloadAt = offset_ + head.size;
  // `offset_` is still at the head here, so waiting for more bytes loses nothing.
  if (buffer_.size() - payloadAt < head.length) return WsParse::kNeedMore;
  std::string payload = Payload(buffer_, payloadAt, static_cast<std::size_t>(head.length), head);
  offset_ = payloadAt + static_cast<std::size_t>(head.length);
  if (head.opcode == WsOpcode::kPing) {
    item = {Item::Kind::kPing, std::move(payload), 0};
    return WsParse::kFrame;
  }
  if (head.opcode == WsOpcode::kClose) {
    item = {Item::Kind::kClose, std::move(payload), 0};
    return WsParse::kFrame;
  }
  return std::nullopt;  // a pong, or an opcode of no meaning here
}

std::optional<WsParse> WsReader::DataFrame(const WsFrameHead& head, Item& item) {
  const bool continuation = head.opcode == WsOpcode::kContinuation;
  // A continuation needs a message under way, joined or skipped, and a new message needs none.
  if (continuation != (inMessage_ || skipping_)) return WsParse::kError;  // fragments out of order
  const std::uint64_t before = skipping_ ? skippedSize_ : (continuation ? partial_.size() : 0);
  // With a limit of 100 and 70 bytes joined, a further frame of 40 exceeds the 30 left and is
  // skipped. The inner min keeps the subtraction from wrapping if the limit was lowered below what
  // is already joined.
  if (skipping_ || head.length > limit_ - std::min(before, limit_)) return SkipFrame(head, before, item);
  const std::size_t payloadAt = offset_ + head.size;
  if (buffer_.size() - payloadAt < head.length) return WsParse::kNeedMore;
  std::string payload = Payload(buffer_, payloadAt, static_cast<std::size_t>(head.length), head);
  offset_ = payloadAt + static_cast<std::size_t>(head.length);
  if (!head.final) {
    partial_ += payload;
    inMessage_ = true;
    return std::nullopt;
  }
  if (continuation) {
    partial_ += payload;
    payload = std::move(partial_);
    partial_ = std::string();
    inMessage_ = false;
  }
  item = {Item::Kind::kMessage, std::move(payload), 0};
  return WsParse::kFrame;
}

std::optional<WsParse> WsReader::SkipFrame(const WsFrameHead& head, std::uint64_t before, Item& item) {
  // Over the limit: only the message's first bytes are kept, to tell whose
  // answer it was; they are waited for before anything changes.
  const bool continuation = head.opcode == WsOpcode::kContinuation;
  const std::size_t payloadAt = offset_ + head.size;
  const std::size_t have =
      skipping_ ? skippedHead_.size() : std::min(kHeadBytes, continuation ? partial_.size() : std::size_t{0});
  // Only what the head still lacks is awaited: with 40 bytes joined earlier and a frame of 1000,
  // that is 24.
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kHeadBytes - have, head.length));
  if (buffer_.size() - payloadAt < wanted) return WsParse::kNeedMore;
  if (!skipping_) {
    skippedHead_ = partial_.substr(0, kHeadBytes);
    std::string().swap(partial_);
    inMessage_ = false;
  }
  skippedHead_ += Payload(buffer_, payloadAt, wanted, head);
  skippedSize_ = before + head.length;
  skipping_ = !head.final;
  // `offset_` stops at the payload's start, not after the bytes just copied, because `skip_`
  // counts the whole payload.
  offset_ = payloadAt;
  skip_ = head.length;
  // An empty final frame leaves nothing to drop, so Next's skipping branch would not run and the
  // report must be made here.
  if (skip_ == 0 && !skipping_) return Oversized(item);
  return std::nullopt;
}

}  // namespace engine
