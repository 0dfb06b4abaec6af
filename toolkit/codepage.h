// Conversions between UTF-16, UTF-8 and the programs' own 8-bit text, which
// is code page 936 whatever the system's code page is.
#pragma once
#include <string>
#include <string_view>

namespace toolkit {

inline constexpr unsigned kTextCodePage = 936;  // base::kCodePage936

std::string WideToText(std::wstring_view wide);
std::wstring TextToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);

}  // namespace toolkit
