/*
 * Encodes outgoing frames, decodes incoming ones, joins fragments into messages and computes the
 * handshake's accept value. AppendClientFrame and TakeFrame keep no state of their own: the caller
 * owns the byte buffer and the read offset. WsMessageAssembler does hold state between calls, so
 * frames must reach it in the order they were taken. WebSocketAccept stands apart from the framing
 * and is the one user of the SHA-1 here.
 */
#include "engine/protocol/websocket_frame.h"

#include <array>
#include <cstring>

#include "base/base64.h"

namespace engine {

void AppendClientFrame(WsOpcode opcode, std::string_view payload, std::uint32_t maskKey, std::string& out) {
  out.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode)));
  const std::uint64_t n = payload.size();
  // The length takes the shortest of three forms: up to 125 in the second byte itself, up to 65535
  // in two more bytes, else in eight, high byte first. A payload of 300 bytes (0x012C) gives 0xFE,
  // 0x01, 0x2C. The 0x80 in the second byte marks the frame as masked.
  if (n < 126) {
    out.push_back(static_cast<char>(0x80 | n));
  } else if (n <= 0xFFFF) {
    out.push_back(static_cast<char>(0x80 | 126));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(n));
  } else {
    out.push_back(static_cast<char>(0x80 | 127));
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>(n >> shift));
  }
  // The key's bytes are sent high byte first, and the XOR below must use them in that same order
  // or the peer unmasks to garbage.
  const std::uint8_t mask[4] = {static_cast<std::uint8_t>(maskKey >> 24), static_cast<std::uint8_t>(maskKey >> 16),
                                static_cast<std::uint8_t>(maskKey >> 8), static_cast<std::uint8_t>(maskKey)};
  out.append(reinterpret_cast<const char*>(mask), 4);
  // `out` may already hold earlier frames, so the masking starts at this payload's own first byte.
  const std::size_t start = out.size();
  out.append(payload);
  for (std::size_t i = 0; i < payload.size(); ++i) out[start + i] = static_cast<char>(out[start + i] ^ mask[i & 3]);
}

// `offset` and `frame` change only once a whole frame is present, so after kNeedMore the caller
// can append bytes and call again with the same offset. The buffer itself is never erased here;
// taking a frame just moves `offset` forward. `offset` must not exceed the buffer's size, or the
// unsigned subtraction wraps.
WsParse TakeFrame(std::string& buffer, std::size_t& offset, WsFrame& frame, std::uint64_t maxPayload) {
  const std::size_t available = buffer.size() - offset;
  if (available < 2) return WsParse::kNeedMore;
  const auto* p = reinterpret_cast<const std::uint8_t*>(buffer.data() + offset);
  if (p[0] & 0x70) return WsParse::kError;  // no extensions were agreed
  const bool masked = (p[1] & 0x80) != 0;
  std::uint64_t length = p[1] & 0x7F;
  std::size_t header = 2;
  if (length == 126) {
    if (available < 4) return WsParse::kNeedMore;
    length = (std::uint64_t(p[2]) << 8) | p[3];
    header = 4;
  } else if (length == 127) {
    if (available < 10) return WsParse::kNeedMore;
    length = 0;
    for (int i = 0; i < 8; ++i) length = (length << 8) | p[2 + i];
    header = 10;
  }
  // Tested before waiting for the payload, so a frame over the limit is refused from its header
  // alone.
  if (length > maxPayload) return WsParse::kError;
  const std::size_t maskOffset = header;
  if (masked) header += 4;
  if (available < header + length) return WsParse::kNeedMore;
  frame.final = (p[0] & 0x80) != 0;
  frame.opcode = static_cast<WsOpcode>(p[0] & 0x0F);
  frame.payload.assign(buffer.data() + offset + header, static_cast<std::size_t>(length));
  if (masked)
    for (std::size_t i = 0; i < frame.payload.size(); ++i)
      frame.payload[i] = static_cast<char>(frame.payload[i] ^ p[maskOffset + (i & 3)]);
  offset += header + static_cast<std::size_t>(length);
  return WsParse::kFrame;
}

// A text or binary frame opens a message, continuations extend it, and the one marked final hands
// it over. Opening a second message while one is open, or continuing none, sets `error`.
bool WsMessageAssembler::Add(WsFrame&& frame, std::string& message, bool& error) {
  error = false;
  switch (frame.opcode) {
    case WsOpcode::kText:
    case WsOpcode::kBinary:
      if (inMessage_) {
        error = true;
        return false;
      }
      if (frame.final) {
        message = std::move(frame.payload);
        return true;
      }
      inMessage_ = true;
      partial_ = std::move(frame.payload);
      return false;
    case WsOpcode::kContinuation:
      if (!inMessage_) {
        error = true;
        return false;
      }
      partial_ += frame.payload;
      if (!frame.final) return false;
      inMessage_ = false;
      message = std::move(partial_);
      // A moved-from string has unspecified contents, so it is emptied before the next message
      // uses it.
      partial_.clear();
      return true;
    // Control frames may arrive between fragments; the partial message stays as it is.
    default:
      return false;
  }
}

namespace {

// SHA-1, only for the handshake's accept value.
std::array<std::uint8_t, 20> Sha1(std::string_view data) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string m(data);
  const std::uint64_t bits = std::uint64_t(data.size()) * 8;
  // Padding is a 0x80 byte, zeros up to 56 modulo 64, then the bit count in eight bytes. 60 bytes
  // of input become 61, are padded to 120 and end at 128, two blocks.
  m.push_back(static_cast<char>(0x80));
  while (m.size() % 64 != 56) m.push_back('\0');
  for (int shift = 56; shift >= 0; shift -= 8) m.push_back(static_cast<char>(bits >> shift));
  auto rol = [](std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); };
  for (std::size_t chunk = 0; chunk < m.size(); chunk += 64) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
      const auto* b = reinterpret_cast<const std::uint8_t*>(m.data() + chunk + i * 4);
      w[i] = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    }
    for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      std::uint32_t f, k;
      if (i < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
      } else if (i < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
      } else if (i < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
      }
      const std::uint32_t t = rol(a, 5) + f + e + k + w[i];
      e = d;
      d = c;
      c = rol(b, 30);
      b = a;
      a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
  std::array<std::uint8_t, 20> out{};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
  return out;
}

}  // namespace

// The key is joined to the fixed GUID of RFC 6455 as text, without decoding it first. The 20 raw
// digest bytes, not their hex form, are encoded; their length is passed explicitly because a
// digest may contain zero bytes.
std::string WebSocketAccept(std::string_view key) {
  const auto digest = Sha1(std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
  return base::Base64Encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace engine
