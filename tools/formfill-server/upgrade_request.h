// The server side of the WebSocket opening handshake: the page's HTTP
// upgrade request to "/echo" is answered with 101 Switching Protocols;
// anything else gets a plain HTTP error and the connection ends.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace formfill {

inline constexpr std::string_view kLinkPath = "/echo";
// A request head larger than this is refused rather than buffered.
inline constexpr std::size_t kMaxRequestHead = 16 * 1024;

struct UpgradeAnswer {
  bool accepted = false;
  std::string response;  // the bytes to send back
};

// Answers a whole request head (up to and including the blank line).
UpgradeAnswer AnswerUpgradeRequest(std::string_view head);

}  // namespace formfill
