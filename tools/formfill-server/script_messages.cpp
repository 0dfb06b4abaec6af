/*
 * Encodes a script, appends the end marker and cuts the result into pieces, of which only the last
 * leaves the page's buffer ending in "##".
 */
#include "script_messages.h"

#include <algorithm>
#include <cstring>

#include "base/hex_text.h"

namespace formfill {
namespace {

bool KeptByEncodeUri(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero, so a zero byte is ruled out first.
  return c != 0 && std::strchr(";,/?:@&=+$-_.!~*'()#", c) != nullptr;
}

bool EndsInMarker(std::string_view text) { return text.size() >= 2 && text.substr(text.size() - 2) == "##"; }

}  // namespace

std::string EncodeUri(std::string_view utf8) {
  std::string encoded;
  encoded.reserve(utf8.size() * 3);
  for (const char byte : utf8) {
    const auto c = static_cast<unsigned char>(byte);
    if (KeptByEncodeUri(c)) {
      encoded += byte;
    } else {
      encoded += '%';
      base::AppendHexByte(encoded, c, base::HexLetters::kUpper);
    }
  }
  return encoded;
}

std::vector<std::string> ScriptMessages(std::string_view utf8Script, int pieces) {
  const std::string whole = EncodeUri(utf8Script) + "##";
  // No more pieces than characters: "1" becomes "1##", which makes three messages at most.
  const std::size_t count = static_cast<std::size_t>(std::clamp(pieces, 1, static_cast<int>(whole.size())));
  std::vector<std::string> messages;
  std::size_t start = 0;
  for (std::size_t piece = 1; piece < count; ++piece) {
    // A split that was moved on can pass the next even one, so each piece takes at least one
    // character. For "a##b" in two pieces, the cut after "a##" moves on to give "a##b" and "##".
    std::size_t end = std::max(start + 1, whole.size() * piece / count);
    while (end < whole.size() && EndsInMarker(std::string_view(whole).substr(0, end))) ++end;
    if (end >= whole.size()) break;
    messages.push_back(whole.substr(start, end - start));
    start = end;
  }
  messages.push_back(whole.substr(start));
  return messages;
}

}  // namespace formfill
