#include "engine/protocol/protocol_json.h"

namespace engine {
namespace {

// The code unit of a "\uXXXX" escape starting at `at`, or -1.
long EscapedUnit(const std::string& text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return -1;
    }
    unit = unit * 16 + digit;
  }
  return unit;
}

bool IsHigh(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string ReplaceLoneSurrogateEscapes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i++];
      continue;
    }
    const long unit = EscapedUnit(text, i);
    if (unit < 0) {  // another escape: both characters as they are
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    if (IsHigh(unit) && IsLow(EscapedUnit(text, i + 6))) {
      out.append(text, i, 12);
      i += 12;
    } else if (IsHigh(unit) || IsLow(unit)) {
      out += "\\ufffd";
      i += 6;
    } else {
      out.append(text, i, 6);
      i += 6;
    }
  }
  return out;
}

nlohmann::json ParseProtocolMessage(const std::string& text) {
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  // Only a message the reader refused is looked at again: the common one
  // costs nothing more.
  if (message.is_discarded() && text.find("\\u") != std::string::npos)
    message = nlohmann::json::parse(ReplaceLoneSurrogateEscapes(text), nullptr, false);
  return message;
}

}  // namespace engine
