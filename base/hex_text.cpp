/*
 * Writes bytes as digit pairs and reads them back. Both directions work a byte at a time through a
 * single-digit or single-byte helper, and reading is all or nothing.
 */
#include "base/hex_text.h"

namespace base {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendHexByte(std::string& out, unsigned char byte, HexLetters letters) {
  const char* digits = letters == HexLetters::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  // 0x2F gives the digits at 2 and 15, "2F".
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

std::string HexText(std::string_view bytes, HexLetters letters) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes) AppendHexByte(text, static_cast<unsigned char>(byte), letters);
  return text;
}

std::optional<std::string> BytesOfHexText(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes(text.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigitValue(text[2 * i]);
    const int low = HexDigitValue(text[2 * i + 1]);
    // One bad digit discards the bytes already converted, so no partial result gets out.
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace base
