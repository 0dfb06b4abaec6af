// Inserting a caller's text into a page script as the content of a
// JavaScript string literal, so the page sees exactly that text and the text
// can never end the literal and become code.
#pragma once
#include <string>
#include <string_view>

namespace automation {

// `text` (code page 936) as the content of a literal enclosed in `quote`
// (' or "): backslash, that quote, CR and LF are escaped. Double-byte
// characters pass whole (their trail byte may be 0x5C). A lead byte with no
// valid trail byte cannot reach the page as itself in any case; it becomes
// "?" so no converter can pair it with the escape that follows it.
std::string LiteralContent(std::string_view text, char quote);

// A number as the page reads it: decimal, "-" for negatives.
std::string Decimal(long long number);

}  // namespace automation
