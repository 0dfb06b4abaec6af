// Conversions between UTF-16 and 8-bit text in a named Windows code page:
// code page 936 for the programs' own text, UTF-8 for protocol and file texts,
// the system's (CP_ACP) where Windows itself gave the name. Windows only.
#pragma once
#include <string>
#include <string_view>

namespace base {

inline constexpr unsigned kCodePage936 = 936;
inline constexpr unsigned kCodePageUtf8 = 65001;  // CP_UTF8

// Characters the code page lacks become its default character; empty text
// when the conversion fails as a whole. Embedded NUL units are converted
// like any other.
std::string FromUtf16(std::wstring_view wide, unsigned codePage);
// Byte sequences the code page does not define become U+FFFD (or the code
// page's own replacement); empty text when the conversion fails as a whole.
std::wstring ToUtf16(std::string_view text, unsigned codePage);

}  // namespace base
