// The server side of the WebSocket opening handshake: the page's HTTP
// upgrade request to "/echo" is answered with 101 Switching Protocols;
// anything else gets a plain HTTP error and the connection ends.
//
// The listener is on loopback, but any page open in any browser on this
// machine can reach it, so the request must also name this server (its Host
// is ours: a page of a rebound DNS name sends its own name) and, when the
// operator listed origins, come from one of them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formfill {

inline constexpr std::string_view kLinkPath = "/echo";
// A request head larger than this is refused rather than buffered.
inline constexpr std::size_t kMaxRequestHead = 16 * 1024;

// Who may link.
struct LinkAccess {
  int port = 0;                      // ours: Host must be 127.0.0.1:port or localhost:port
  std::vector<std::string> origins;  // the origins that may link; empty: any origin (or none)
};

struct UpgradeAnswer {
  bool accepted = false;
  std::string response;  // the bytes to send back
  std::string origin;    // the request's Origin (empty when it sent none)
  std::string why;       // when refused: what for, for the operator
};

// Answers a whole request head (up to and including the blank line).
UpgradeAnswer AnswerUpgradeRequest(std::string_view head, const LinkAccess& access);

// Header text fit for a console line: control characters become '?', and
// long values are cut short (a refused request's headers are anyone's).
std::string Printable(std::string_view text);

}  // namespace formfill
