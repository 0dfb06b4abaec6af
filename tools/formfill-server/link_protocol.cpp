/*
 * Turns the bytes of one connection into replies, whole messages and an end flag. Receive gathers
 * bytes in buffer_ and hands them to ReadRequest until an upgrade is accepted, then to ReadFrames.
 * state_ only moves forward, from request to open to ended, and an ended object stays ended. A
 * message in fragments outlives a call: assembler_ holds its parts and messageBytes_ counts them
 * against the limit.
 */
#include "link_protocol.h"

#include <utility>

namespace formfill {
namespace {

// A buffer that held a large message gives its memory back once it is
// drained below this; smaller buffers keep theirs for the next message.
constexpr std::size_t kKeptCapacity = 64 * 1024;

// The length takes the shortest of three forms: one byte below 126, the marker 126 and two bytes,
// or the marker 127 and eight, high byte first. A payload of 300 bytes gets 126, 0x01, 0x2C. The
// 0x80 marks the frame as final, so each call writes a whole message.
void AppendServerFrame(engine::WsOpcode opcode, std::string_view payload, std::string& out) {
  out.push_back(static_cast<char>(0x80 | static_cast<std::uint8_t>(opcode)));
  const std::uint64_t n = payload.size();
  if (n < 126) {
    out.push_back(static_cast<char>(n));
  } else if (n <= 0xFFFF) {
    out.push_back(static_cast<char>(126));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(n));
  } else {
    out.push_back(static_cast<char>(127));
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>(n >> shift));
  }
  out.append(payload);
}

bool IsControl(std::uint8_t opcode) { return (opcode & 0x8) != 0; }

}  // namespace

LinkProtocol::LinkProtocol(LinkAccess access, std::size_t maxMessage)
    : access_(std::move(access)), maxMessage_(maxMessage) {}

std::string LinkProtocol::TextFrame(std::string_view message) {
  std::string frame;
  // Ten bytes is the longest header: the opcode, the marker and eight bytes of length.
  frame.reserve(message.size() + 10);
  AppendServerFrame(engine::WsOpcode::kText, message, frame);
  return frame;
}

std::string LinkProtocol::CloseFrame(std::uint16_t code) {
  const char payload[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
  std::string frame;
  AppendServerFrame(engine::WsOpcode::kClose, std::string_view(payload, 2), frame);
  return frame;
}

LinkOutput LinkProtocol::Receive(std::string_view bytes) {
  LinkOutput out;
  // Bytes that arrive after the end are dropped, and the caller is told again to close.
  if (state_ == State::kEnded) {
    out.end = true;
    return out;
  }
  buffer_.append(bytes);
  if (state_ == State::kRequest) ReadRequest(out);
  // Not an else: ReadRequest may just have opened the link with frames already behind the request,
  // which would otherwise wait for the next bytes.
  if (state_ == State::kOpen) ReadFrames(out);
  // Erasing keeps a string's capacity, so the rest is copied into a fresh string and the large one
  // is freed.
  if (buffer_.capacity() > kKeptCapacity && buffer_.size() < kKeptCapacity) std::string(buffer_).swap(buffer_);
  return out;
}

// Appends to what `out` already holds, so a pong queued earlier in the same call still goes first.
// A second call sends nothing more and leaves the first reason in place.
void LinkProtocol::End(std::uint16_t code, std::string_view httpStatus, std::string why, LinkOutput& out) {
  if (state_ == State::kEnded) {
    out.end = true;
    return;
  }
  if (state_ == State::kOpen) {
    out.send += CloseFrame(code);
  } else {
    out.send += "HTTP/1.1 " + std::string(httpStatus) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  }
  out.end = true;
  out.why = std::move(why);
  state_ = State::kEnded;
  // Swapping frees the memory at once, where clear() would keep it. Offsets into buffer_ mean
  // nothing after this.
  std::string().swap(buffer_);
}

void LinkProtocol::ReadRequest(LinkOutput& out) {
  const std::size_t headEnd = buffer_.find("\r\n\r\n");
  if (headEnd == std::string::npos) {
    if (buffer_.size() > kMaxRequestHead)
      End(0, "431 Request Header Fields Too Large", "refused: request head too large", out);
    return;
  }
  UpgradeAnswer answer = AnswerUpgradeRequest(std::string_view(buffer_).substr(0, headEnd + 4), access_);
  out.send = std::move(answer.response);
  if (!answer.accepted) {
    out.end = true;
    out.why = "refused: " + answer.why;
    state_ = State::kEnded;
    return;
  }
  out.linked = true;
  out.origin = std::move(answer.origin);
  state_ = State::kOpen;
  buffer_.erase(0, headEnd + 4);  // a page may send its first frames right behind the request
}

void LinkProtocol::ReadFrames(LinkOutput& out) {
  // Counts the bytes of the frames already taken; they are erased together after the loop instead
  // of shifting the buffer for each frame.
  std::size_t offset = 0;
  while (state_ == State::kOpen && buffer_.size() - offset >= 2) {
    const auto first = static_cast<std::uint8_t>(buffer_[offset]);
    if (!(static_cast<std::uint8_t>(buffer_[offset + 1]) & 0x80)) {
      Fail(1002, "an unmasked frame", out);  // a client's frames are always masked
      break;
    }
    // The header alone tells a frame too large: it is refused before its
    // payload is waited for (and buffered).
    const bool control = IsControl(first & 0x0F);
    // A control frame may come between the fragments of a message, so it has a limit of its own. A
    // data frame gets what its message has left: with a maximum of 1000 and 600 gathered, the next
    // fragment may hold 400. As no fragment passes its room, the subtraction cannot wrap.
    const std::size_t room = control ? 125 : maxMessage_ - messageBytes_;
    engine::WsFrame frame;
    const engine::WsParse parse = engine::TakeFrame(buffer_, offset, frame, room);
    // The partial frame stays in buffer_ and is read again from its header when more bytes come.
    if (parse == engine::WsParse::kNeedMore) break;
    if (parse == engine::WsParse::kError) {
      // A parse error does not say what was wrong, so the cause is worked out from the first byte.
      if (first & 0x70) {
        Fail(1002, "reserved frame bits", out);
      } else if (control) {
        Fail(1002, "a control frame over 125 bytes", out);
      } else {
        Fail(1009, "a message over " + std::to_string(maxMessage_) + " bytes", out);
      }
      break;
    }
    if (control) {
      if (!frame.final) {
        Fail(1002, "a fragmented control frame", out);
      } else if (frame.opcode == engine::WsOpcode::kPing) {
        AppendServerFrame(engine::WsOpcode::kPong, frame.payload, out.send);
      } else if (frame.opcode == engine::WsOpcode::kClose) {
        // Echo the page's code (none when it gave none) and end.
        AppendServerFrame(engine::WsOpcode::kClose, std::string_view(frame.payload).substr(0, 2), out.send);
        // `why` stays empty here, as it was the page that ended the link.
        out.end = true;
        state_ = State::kEnded;
      } else if (frame.opcode != engine::WsOpcode::kPong) {
        Fail(1002, "an unknown control frame", out);
      }
      // The loop condition looks at state_ again, so a close or a failure above stops the reading
      // here.
      continue;
    }
    if (frame.opcode != engine::WsOpcode::kText && frame.opcode != engine::WsOpcode::kBinary &&
        frame.opcode != engine::WsOpcode::kContinuation) {
      Fail(1002, "an unknown frame", out);
      break;
    }
    // The size and the final flag are read before the frame is moved into the assembler.
    messageBytes_ += frame.payload.size();
    const bool final = frame.final;
    std::string message;
    bool error = false;
    if (assembler_.Add(std::move(frame), message, error)) out.messages.push_back(std::move(message));
    if (error) {
      Fail(1002, "a fragment out of order", out);
      break;
    }
    // The next message starts with the full limit again.
    if (final) messageBytes_ = 0;
  }
  if (state_ == State::kEnded) return;  // End has let the buffer go
  buffer_.erase(0, offset);
}

// Called only while the link is open, so End sends a close frame and the empty HTTP status is not
// used. The operator reads, for example, "closed: an unmasked frame (1002)".
void LinkProtocol::Fail(std::uint16_t code, const std::string& why, LinkOutput& out) {
  End(code, {}, "closed: " + why + " (" + std::to_string(code) + ")", out);
}

}  // namespace formfill
