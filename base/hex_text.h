// Bytes as hexadecimal digits (two a byte) and back: keys, signatures,
// enciphered settings and escaped URIs all write their bytes this way.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace base {

enum class HexLetters { kUpper, kLower };

// The value of one hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);

// Appends the two digits of `byte`, high digit first.
void AppendHexByte(std::string& out, unsigned char byte, HexLetters letters);

// The digits of every byte of `bytes`.
std::string HexText(std::string_view bytes, HexLetters letters);

// The bytes that `text`, digits of either case in pairs, stands for; nothing
// when its length is odd or any character is not a digit.
std::optional<std::string> BytesOfHexText(std::string_view text);

}  // namespace base
