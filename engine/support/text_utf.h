// UTF-8 <-> UTF-16 without the platform, for texts that cross the protocol.
#pragma once
#include <string>
#include <string_view>

namespace engine {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes);

// The character set to declare for a text body that came without one: ""
// for pure ASCII (any will do), "utf-8" for valid UTF-8, else the system's
// (`systemCharset`, which may be empty): a Windows program's own text.
std::string UndeclaredCharset(std::string_view body, const std::string& systemCharset);

// Line ends of text going from a page to Windows ("\r\n") and back ("\n");
// a lone "\r" counts as a line end too.
std::string WithWindowsLineEnds(std::string_view text);
std::string WithPageLineEnds(std::string_view text);

// wchar_t is UTF-16 on Windows; these spare callers the casts.
inline std::wstring Utf8ToWide(std::string_view utf8) {
  const std::u16string s = Utf8ToUtf16(utf8);
  return std::wstring(s.begin(), s.end());
}
inline std::string WideToUtf8(std::wstring_view wide) { return Utf16ToUtf8(std::u16string(wide.begin(), wide.end())); }

}  // namespace engine
