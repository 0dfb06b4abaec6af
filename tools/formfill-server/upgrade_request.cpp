/*
 * Judges the head of a WebSocket opening handshake and writes the complete HTTP answer, either a
 * 101 that links or a refusal with a readable reason. The request line is parsed first, then the
 * headers are gathered under lower-case names, and after that the checks run in a fixed order:
 * Host, path, upgrade headers, version, origin. The first failure decides the status. Nothing is
 * kept between calls; the port and the permitted origins come in with each one. Request text
 * quoted in a reason passes through Printable, while the origin of an accepted request is returned
 * without that step.
 */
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
    // The token must be given in lower case, since only the value is lowered. In "keep-alive,
    // Upgrade" the second round compares "upgrade"; for the last element comma is npos, and substr
    // then takes the rest.
    if (base::AsciiLower(Trim(value.substr(0, comma))) == token) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

UpgradeAnswer Refuse(const char* status, std::string why = {}) {
  UpgradeAnswer answer;
  answer.response = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  answer.why = why.empty() ? std::string(status) : std::move(why);
  return answer;
}

// A browser names the port unless it is the scheme's default (80 for ws).
bool IsOwnHost(std::string_view host, int port) {
  const std::string lower = base::AsciiLower(host);
  const std::string suffix = ":" + std::to_string(port);
  for (const char* name : {"127.0.0.1", "localhost"}) {
    if (lower == name + suffix) return true;
    if (port == 80 && lower == name) return true;
  }
  return false;
}

// Origins are compared as browsers serialise them: scheme, host and port,
// lower case, no path; an operator's trailing "/" is forgiven.
std::string OriginKey(std::string_view origin) {
  std::string key = base::AsciiLower(Trim(origin));
  if (!key.empty() && key.back() == '/') key.pop_back();
  return key;
}

bool MayLink(const std::string& origin, const std::vector<std::string>& origins) {
  if (origins.empty()) return true;
  if (origin.empty()) return false;  // not a browser's page: only the listed may link
  for (const std::string& listed : origins)
    if (OriginKey(listed) == OriginKey(origin)) return true;
  return false;
}

}  // namespace

UpgradeAnswer AnswerUpgradeRequest(std::string_view head, const LinkAccess& access) {
  std::size_t lineEnd = head.find("\r\n");
  if (lineEnd == std::string_view::npos) return Refuse("400 Bad Request");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const std::size_t firstSpace = requestLine.find(' ');
  const std::size_t lastSpace = requestLine.rfind(' ');
  // A single space makes both searches meet, so at least two are needed. Further spaces land in
  // the target, which then fails the path comparison.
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

  // Before anything else: a request for another name is not ours to answer.
  const std::string& host = headers["host"];
  if (!IsOwnHost(host, access.port))
    return Refuse("421 Misdirected Request", "Host \"" + Printable(host) + "\" is not this server");
  if (target != kLinkPath)
    return Refuse("404 Not Found", "path \"" + Printable(target) + "\" is not " + std::string(kLinkPath));
  // The reference stays good although the lookups below may insert missing names, because std::map
  // does not move its elements. A missing header reads as empty and fails its check.
  const std::string& key = headers["sec-websocket-key"];
  std::string decodedKey;
  if (!ListsToken(headers["upgrade"], "websocket") || !ListsToken(headers["connection"], "upgrade") ||
      !base::Base64Decode(key, decodedKey) || decodedKey.size() != 16)
    return Refuse("400 Bad Request", "not a WebSocket upgrade");
  if (Trim(headers["sec-websocket-version"]) != "13") {
    UpgradeAnswer answer =
        Refuse("426 Upgrade Required", "WebSocket version \"" + Printable(headers["sec-websocket-version"]) + "\"");
    // Replaces the plain refusal so that the client learns which version to offer; the reason set
    // above stays.
    answer.response =
        "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    return answer;
  }
  const auto origin = headers.find("origin");
  const std::string sent = origin == headers.end() ? std::string() : origin->second;
  if (!MayLink(sent, access.origins))
    return Refuse("403 Forbidden",
                  sent.empty() ? std::string("no origin given") : "origin \"" + Printable(sent) + "\" is not listed");
  UpgradeAnswer answer;
  answer.accepted = true;
  answer.origin = sent;
  // The accept value is computed from the key's text as received; the decoded bytes serve only for
  // the length check.
  answer.response =
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
      engine::WebSocketAccept(key) + "\r\n\r\n";
  return answer;
}

std::string Printable(std::string_view text) {
  constexpr std::size_t kLongest = 200;
  std::string shown(text.substr(0, kLongest));
  // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative, fall
  // below 0x20 and turn UTF-8 text into question marks.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (text.size() > kLongest) shown += "...";
  return shown;
}

}  // namespace formfill
