// Code page 936 converted exactly as the product converts it. The program's
// text reaches the engine through MultiByteToWideChar(936) and comes back
// through WideCharToMultiByte(936); where the tests run the product (Wine),
// both read Wine's table c_936.nls. Native tests read that same table, so
// they test the product's conversion and not another one (iconv's GBK, for
// one, has no mapping for the pairs A1-A7 5C and FE 5C, and then reads their
// trail byte as a backslash).
#pragma once
#include <string>
#include <string_view>

namespace automation::testing {

// The table's file, as Debian's Wine installs it.
inline constexpr const char* kCodePage936Table = "/usr/share/wine/nls/c_936.nls";

// False when the table cannot be read; the conversions then give empty text.
bool CodePage936Loaded();

// As MultiByteToWideChar(936, 0, ...): a lead byte takes the next byte (not
// NUL) as its trail whatever it is; a lead byte without one is the default character.
std::u16string Cp936ToUtf16(std::string_view text);
// As WideCharToMultiByte(936, 0, ...): units the code page lacks become its best fit or "?".
std::string Utf16ToCp936(std::u16string_view text);

}  // namespace automation::testing
