#include "upgrade_request.h"

#include <map>

#include "base/ascii_text.h"
#include "base/base64.h"
#include "engine/protocol/websocket_frame.h"

namespace formfill {
namespace {

// Header values are trimmed of spaces and tabs only (RFC 9110's OWS).
std::string Trim(std::string_view text) { return base::Trimmed(text, " \t"); }

// True when the comma-separated header value lists `token` (case-insensitive).
bool ListsToken(std::string_view value, std::string_view token) {
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    if (base::AsciiLower(Trim(value.substr(0, comma))) == token) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

UpgradeAnswer Refuse(const char* status) {
  return {false, std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
}

}  // namespace

UpgradeAnswer AnswerUpgradeRequest(std::string_view head) {
  std::size_t lineEnd = head.find("\r\n");
  if (lineEnd == std::string_view::npos) return Refuse("400 Bad Request");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const std::size_t firstSpace = requestLine.find(' ');
  const std::size_t lastSpace = requestLine.rfind(' ');
  if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return Refuse("400 Bad Request");
  const std::string_view method = requestLine.substr(0, firstSpace);
  const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  const std::string_view version = requestLine.substr(lastSpace + 1);
  if (method != "GET" || version != "HTTP/1.1") return Refuse("400 Bad Request");

  std::map<std::string, std::string> headers;
  for (std::size_t start = lineEnd + 2; start < head.size(); start = lineEnd + 2) {
    lineEnd = head.find("\r\n", start);
    if (lineEnd == std::string_view::npos || lineEnd == start) break;
    const std::string_view line = head.substr(start, lineEnd - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Refuse("400 Bad Request");
    std::string& value = headers[base::AsciiLower(Trim(line.substr(0, colon)))];
    value += (value.empty() ? "" : ",") + std::string(Trim(line.substr(colon + 1)));
  }

  if (target != kLinkPath) return Refuse("404 Not Found");
  const std::string& key = headers["sec-websocket-key"];
  std::string decodedKey;
  if (!ListsToken(headers["upgrade"], "websocket") || !ListsToken(headers["connection"], "upgrade") ||
      !base::Base64Decode(key, decodedKey) || decodedKey.size() != 16)
    return Refuse("400 Bad Request");
  if (Trim(headers["sec-websocket-version"]) != "13")
    return {false,
            "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\nContent-Length: 0\r\n"
            "Connection: close\r\n\r\n"};
  return {true,
          "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
              engine::WebSocketAccept(key) + "\r\n\r\n"};
}

}  // namespace formfill
