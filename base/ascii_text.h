// Text helpers for protocol and file texts, where only ASCII letters have a
// case and only ASCII characters count as spaces. Bytes of 0x80 and above
// (parts of code page 936 or UTF-8 characters) are never changed.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace base {

inline constexpr std::string_view kAsciiWhitespace = " \t\r\n";

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiLower(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);

// `text` without the characters of `spaces` at either end.
std::string Trimmed(std::string_view text, std::string_view spaces = kAsciiWhitespace);

// The parts between separators: "a,,b" gives "a", "", "b"; a separator at the
// end gives an empty last part; empty text gives no parts.
std::vector<std::string> Split(std::string_view text, char separator);

}  // namespace base
