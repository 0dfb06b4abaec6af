/*
 * UTF-16 is the hub of these conversions: going from the programs' text to UTF-8 takes TextToWide
 * and then WideToUtf8.
 */
#include "codepage.h"

#include "base/code_page_text.h"

namespace toolkit {

std::string WideToText(std::wstring_view wide) { return base::FromUtf16(wide, kTextCodePage); }
std::wstring TextToWide(std::string_view text) { return base::ToUtf16(text, kTextCodePage); }
std::string WideToUtf8(std::wstring_view wide) { return base::FromUtf16(wide, base::kCodePageUtf8); }
std::wstring Utf8ToWide(std::string_view utf8) { return base::ToUtf16(utf8, base::kCodePageUtf8); }

}  // namespace toolkit
