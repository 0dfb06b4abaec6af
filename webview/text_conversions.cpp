#include "webview/text_conversions.h"

#include <windows.h>

#include <cstring>

#include "webview/engine_library.h"

namespace webview {
namespace {

UINT Chosen(std::optional<unsigned> codePage) { return codePage.value_or(kProgramCodePage); }

// Two passes: measure, then write. `units` of -1 means up to and including the NUL.
std::string FromWide(UINT codePage, const wchar_t* wide, int units) {
  if (!wide || units == 0) return {};
  const int size = WideCharToMultiByte(codePage, 0, wide, units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(codePage, 0, wide, units, text.data(), size, nullptr, nullptr) != size) return {};
  // A conversion that included the terminator wrote it too; the text ends there.
  const std::size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

std::wstring ToWide(UINT codePage, const char* text, int bytes) {
  const int units = MultiByteToWideChar(codePage, 0, text, bytes, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(codePage, 0, text, bytes, wide.data(), units) != units) return {};
  return wide;
}

Bytes AsBytes(const std::wstring& wide) {
  Bytes bytes(wide.size() * sizeof(wchar_t));
  if (!bytes.empty()) std::memcpy(bytes.data(), wide.data(), bytes.size());
  return bytes;
}

}  // namespace

std::string WideToText(const wchar_t* wide, std::optional<unsigned> codePage) {
  return FromWide(Chosen(codePage), wide, -1);
}

Bytes TextToWide(const std::string& text, std::optional<unsigned> codePage) {
  // Length + 1 bytes: the terminator comes along.
  return AsBytes(ToWide(Chosen(codePage), text.c_str(), static_cast<int>(text.size() + 1)));
}

std::string WideBytesToText(const Bytes& wide, std::optional<unsigned> codePage) {
  const std::size_t units = wide.size() / sizeof(wchar_t);
  if (units == 0) return {};
  std::wstring copy(units, L'\0');  // the bytes need not be aligned for wchar_t
  std::memcpy(copy.data(), wide.data(), units * sizeof(wchar_t));
  return FromWide(Chosen(codePage), copy.data(), static_cast<int>(units));
}

std::string TextToUtf8(const std::string& text) { return WideBytesToText(TextToWide(text), kUtf8CodePage); }

std::string Utf8ToText(const char* utf8) {
  if (!utf8) return {};
  return WideBytesToText(AsBytes(ToWide(kUtf8CodePage, utf8, -1)), kProgramCodePage);
}

std::string EngineStringToText(wkeString string) { return WideToText(node::wkeGetStringW(string), kProgramCodePage); }

void SetEngineString(wkeString string, const std::string& text) {
  const std::wstring wide = TextToWideString(text);
  node::wkeSetStringW(string, wide.c_str(), static_cast<size_t>(lstrlenW(wide.c_str())));
}

std::wstring TextToWideString(const std::string& text) {
  std::wstring wide = ToWide(kProgramCodePage, text.c_str(), static_cast<int>(text.size() + 1));
  if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
  return wide;
}

WideArgument::WideArgument(const Bytes& bytes) : empty_(bytes.empty()) {
  text_.resize(bytes.size() / sizeof(wchar_t));
  if (!text_.empty()) std::memcpy(text_.data(), bytes.data(), text_.size() * sizeof(wchar_t));
}

}  // namespace webview
