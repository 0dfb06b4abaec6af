/*
 * Escapes text one character at a time, and writes numbers in decimal, so that both can be pasted
 * into JavaScript source.
 */
#include "automation/script_literal.h"

#include "automation/gbk_chars.h"

namespace automation {

std::string LiteralContent(std::string_view text, char quote) {
  std::string content;
  content.reserve(text.size() + 8);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = GbkCharLength(text, pos);
    if (length == 2) {
      content.append(text, pos, 2);
    } else {
      const char byte = text[pos];
      // Tested before the escapes: a stray 0x81 ahead of a single quote gives ?\' when that is the
      // enclosing quote, so the quote stays escaped.
      if (IsStrayLeadByte(text, pos)) {
        content += '?';
      } else if (byte == '\\' || byte == quote) {
        content += '\\';
        content += byte;
      } else if (byte == '\r') {
        content += "\\r";
      } else if (byte == '\n') {
        content += "\\n";
      } else {
        content += byte;
      }
    }
    pos += length;
  }
  return content;
}

std::string Decimal(long long number) { return std::to_string(number); }

}  // namespace automation
