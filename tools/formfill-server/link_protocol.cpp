#include "link_protocol.h"

#include "upgrade_request.h"

namespace formfill {
namespace {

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

bool IsControl(engine::WsOpcode opcode) { return (static_cast<std::uint8_t>(opcode) & 0x8) != 0; }

}  // namespace

std::string LinkProtocol::TextFrame(std::string_view message) {
  std::string frame;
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
  if (state_ == State::kEnded) {
    out.end = true;
    return out;
  }
  buffer_.append(bytes);
  if (state_ == State::kRequest) ReadRequest(out);
  if (state_ == State::kOpen) ReadFrames(out);
  return out;
}

void LinkProtocol::ReadRequest(LinkOutput& out) {
  const std::size_t headEnd = buffer_.find("\r\n\r\n");
  if (headEnd == std::string::npos) {
    if (buffer_.size() > kMaxRequestHead) {
      out.send = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      out.end = true;
      state_ = State::kEnded;
    }
    return;
  }
  const UpgradeAnswer answer = AnswerUpgradeRequest(std::string_view(buffer_).substr(0, headEnd + 4));
  out.send = answer.response;
  if (!answer.accepted) {
    out.end = true;
    state_ = State::kEnded;
    return;
  }
  out.linked = true;
  state_ = State::kOpen;
  buffer_.erase(0, headEnd + 4);  // a page may send its first frames right behind the request
}

void LinkProtocol::ReadFrames(LinkOutput& out) {
  std::size_t offset = 0;
  while (state_ == State::kOpen) {
    if (buffer_.size() - offset >= 2 && !(static_cast<std::uint8_t>(buffer_[offset + 1]) & 0x80)) {
      Fail(1002, out);  // a client's frames are always masked
      break;
    }
    engine::WsFrame frame;
    const engine::WsParse parse = engine::TakeFrame(buffer_, offset, frame, kMaxMessage);
    if (parse == engine::WsParse::kNeedMore) break;
    if (parse == engine::WsParse::kError) {
      Fail(1002, out);  // reserved bits, or a frame beyond the message limit
      break;
    }
    if (IsControl(frame.opcode)) {
      if (!frame.final || frame.payload.size() > 125) {
        Fail(1002, out);
      } else if (frame.opcode == engine::WsOpcode::kPing) {
        AppendServerFrame(engine::WsOpcode::kPong, frame.payload, out.send);
      } else if (frame.opcode == engine::WsOpcode::kClose) {
        // Echo the page's code (none when it gave none) and end.
        AppendServerFrame(engine::WsOpcode::kClose, std::string_view(frame.payload).substr(0, 2), out.send);
        out.end = true;
        state_ = State::kEnded;
      } else if (frame.opcode != engine::WsOpcode::kPong) {
        Fail(1002, out);
      }
      continue;
    }
    if (frame.opcode != engine::WsOpcode::kText && frame.opcode != engine::WsOpcode::kBinary &&
        frame.opcode != engine::WsOpcode::kContinuation) {
      Fail(1002, out);
      break;
    }
    messageBytes_ += frame.payload.size();
    if (messageBytes_ > kMaxMessage) {
      Fail(1009, out);
      break;
    }
    const bool final = frame.final;
    std::string message;
    bool error = false;
    if (assembler_.Add(std::move(frame), message, error)) out.messages.push_back(std::move(message));
    if (error) {
      Fail(1002, out);
      break;
    }
    if (final) messageBytes_ = 0;
  }
  buffer_.erase(0, offset);
}

void LinkProtocol::Fail(std::uint16_t code, LinkOutput& out) {
  out.send += CloseFrame(code);
  out.end = true;
  state_ = State::kEnded;
}

}  // namespace formfill
