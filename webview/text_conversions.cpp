/*
 * Converts between 8-bit text, UTF-16 and the engine's strings, with UTF-16 as the middle form:
 * going from code page 936 to UTF-8 or back takes two steps through it. Conversions to bytes
 * append a NUL unit and conversions from UTF-16 stop at the first one, so the output of one side
 * can be fed to the other. A conversion that fails yields empty text or no bytes. Nothing is kept
 * between calls.
 */
#include "webview/text_conversions.h"

#include <windows.h>

#include <cstring>

#include "base/code_page_text.h"
#include "webview/engine_library.h"

namespace webview {
namespace {

UINT Chosen(std::optional<unsigned> codePage) { return codePage.value_or(kProgramCodePage); }

// The text up to the first NUL unit, which ends it.
std::string FromWide(UINT codePage, std::wstring_view wide) {
  return base::FromUtf16(wide.substr(0, wide.find(L'\0')), codePage);
}

// With a terminating NUL unit; empty when the conversion fails.
std::wstring ToWideTerminated(UINT codePage, std::string_view text) {
  std::wstring wide = base::ToUtf16(text, codePage);
  // Empty output from text that was not empty means failure. Empty text still gets its terminator,
  // so callers can tell failure (no bytes) from empty text (2 bytes).
  if (wide.empty() && !text.empty()) return {};
  wide.push_back(L'\0');
  return wide;
}

Bytes AsBytes(const std::wstring& wide) {
  Bytes bytes(wide.size() * sizeof(wchar_t));
  if (!bytes.empty()) std::memcpy(bytes.data(), wide.data(), bytes.size());
  return bytes;
}

}  // namespace

std::string WideToText(const wchar_t* wide, std::optional<unsigned> codePage) {
  return wide ? FromWide(Chosen(codePage), wide) : std::string();
}

Bytes TextToWide(const std::string& text, std::optional<unsigned> codePage) {
  return AsBytes(ToWideTerminated(Chosen(codePage), text));
}

std::string WideBytesToText(const Bytes& wide, std::optional<unsigned> codePage) {
  // An odd last byte is dropped: 7 bytes give 3 units.
  const std::size_t units = wide.size() / sizeof(wchar_t);
  if (units == 0) return {};
  std::wstring copy(units, L'\0');  // the bytes need not be aligned for wchar_t
  std::memcpy(copy.data(), wide.data(), units * sizeof(wchar_t));
  return FromWide(Chosen(codePage), copy);
}

// The terminator added by the first step ends the text in the second, so it does not appear in the
// UTF-8 result. If the first step fails, the result is empty.
std::string TextToUtf8(const std::string& text) { return WideBytesToText(TextToWide(text), kUtf8CodePage); }

std::string Utf8ToText(const char* utf8) {
  if (!utf8) return {};
  return FromWide(kProgramCodePage, base::ToUtf16(utf8, kUtf8CodePage));
}

std::string EngineStringToText(wkeString string) { return WideToText(node::wkeGetStringW(string), kProgramCodePage); }

void SetEngineString(wkeString string, const std::string& text) {
  const std::wstring wide = TextToWideString(text);
  // The length leaves out the terminator and stops at the first NUL, even when the text goes on
  // after it.
  node::wkeSetStringW(string, wide.c_str(), static_cast<size_t>(lstrlenW(wide.c_str())));
}

std::wstring TextToWideString(const std::string& text) { return base::ToUtf16(text, kProgramCodePage); }

// Notes whether any bytes were given, which text_ alone cannot tell: a single byte makes no unit,
// yet get() then returns an empty string and not null.
WideArgument::WideArgument(const Bytes& bytes) : empty_(bytes.empty()) {
  text_.resize(bytes.size() / sizeof(wchar_t));
  if (!text_.empty()) std::memcpy(text_.data(), bytes.data(), text_.size() * sizeof(wchar_t));
}

}  // namespace webview
