/*
 * Removes one line end, LF or CRLF, then insists on exactly two characters per byte: 64 for a size
 * of 32.
 */
#include "signature_text.h"

#include "base/hex_text.h"

namespace updater {

std::optional<std::string> BytesOfHexLine(std::string_view text, size_t size) {
  if (text.size() >= 1 && text.back() == '\n') text.remove_suffix(1);
  if (text.size() >= 1 && text.back() == '\r') text.remove_suffix(1);
  if (text.size() != 2 * size) return std::nullopt;
  return base::BytesOfHexText(text);
}

}  // namespace updater
