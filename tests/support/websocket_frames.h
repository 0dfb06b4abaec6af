// WebSocket frames as a server sends them (unmasked), for tests that feed a
// reader by hand. Pure code.
#pragma once
#include <cstdint>
#include <string>

namespace testing_support {

// One frame: `opcode` (1 text, 2 binary, 0 continuation, 8 close, 9 ping,
// 10 pong), the payload's length in the shortest form, then the payload.
inline std::string WebSocketFrame(int opcode, const std::string& payload, bool final = true) {
  std::string frame(1, static_cast<char>((final ? 0x80 : 0) | opcode));
  if (payload.size() < 126) {
    frame += static_cast<char>(payload.size());
  } else if (payload.size() < 65536) {
    frame += static_cast<char>(126);
    for (int shift : {8, 0}) frame += static_cast<char>((payload.size() >> shift) & 0xFF);
  } else {
    frame += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8)
      frame += static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xFF);
  }
  return frame + payload;
}

}  // namespace testing_support
