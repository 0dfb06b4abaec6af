#include "automation/script_trim.h"

#include "automation/gbk_chars.h"

namespace automation {
namespace {

bool IsSpaceChar(std::string_view text, std::size_t pos, std::size_t length) {
  if (length == 1) return text[pos] == ' ';
  return text[pos] == '\xA1' && text[pos + 1] == '\xA1';
}

}  // namespace

std::string_view TrimScriptSpaces(std::string_view script) {
  // Character boundaries are only known from the front, so one forward walk
  // finds the first and the end of the last character that is not a space.
  std::size_t first = script.size();
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < script.size();) {
    const std::size_t length = GbkCharLength(script, pos);
    if (!IsSpaceChar(script, pos, length)) {
      if (first == script.size()) first = pos;
      end = pos + length;
    }
    pos += length;
  }
  if (first == script.size()) return script.substr(0, 0);
  return script.substr(first, end - first);
}

}  // namespace automation
