/*
 * Wraps the two Win32 conversion calls so that both directions take views and return owned
 * strings. Lengths are passed explicitly, so the input needs no terminator and none is added to
 * the result.
 */
#include "code_page_text.h"

#include <windows.h>

#include <climits>

namespace base {

// Two passes each: measure, then write exactly that much.
std::string FromUtf16(std::wstring_view wide, unsigned codePage) {
  // The Win32 calls take int lengths and report a zero length as an error, so both cases are
  // settled before the cast.
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int units = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(codePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(codePage, 0, wide.data(), units, text.data(), size, nullptr, nullptr) != size) return {};
  return text;
}

std::wstring ToUtf16(std::string_view text, unsigned codePage) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int bytes = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, 0, text.data(), bytes, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<size_t>(units), L'\0');
  if (MultiByteToWideChar(codePage, 0, text.data(), bytes, wide.data(), units) != units) return {};
  return wide;
}

}  // namespace base
