// Conversions between the program's 8-bit text (code page 936 unless a code
// page is named, whatever the system's own code page is), UTF-16 held in
// byte buffers, UTF-8 held as 8-bit text, and the engine's strings.
// None of them fails outward: a failed conversion gives empty text or bytes.
#pragma once
#include <optional>
#include <string>

#include "engine/node_api.h"
#include "webview/bytes.h"

namespace webview {

inline constexpr unsigned kProgramCodePage = 936;
inline constexpr unsigned kUtf8CodePage = 65001;

// NUL-terminated UTF-16 to 8-bit text; characters the code page cannot hold
// become its default character. Null gives empty text.
std::string WideToText(const wchar_t* wide, std::optional<unsigned> codePage = std::nullopt);

// 8-bit text to UTF-16 bytes, terminating NUL unit included.
Bytes TextToWide(const std::string& text, std::optional<unsigned> codePage = std::nullopt);

// UTF-16 bytes (byte length / 2 units, terminator optional) to 8-bit text;
// a terminator among the units ends the text.
std::string WideBytesToText(const Bytes& wide, std::optional<unsigned> codePage = std::nullopt);

// Code page 936 text to UTF-8 and back.
std::string TextToUtf8(const std::string& text);
std::string Utf8ToText(const char* utf8);

// The engine string's UTF-16 text as 8-bit text; null gives empty text.
std::string EngineStringToText(wkeString string);
// Sets the engine string to the text.
void SetEngineString(wkeString string, const std::string& text);

// The UTF-16 text held in bytes, always NUL-terminated, for engine calls
// that take a UTF-16 address: null when no bytes are given. Bytes without
// a terminator are thus never read past their end.
class WideArgument {
 public:
  explicit WideArgument(const Bytes& bytes);
  const wchar_t* get() const { return empty_ ? nullptr : text_.c_str(); }

 private:
  std::wstring text_;
  bool empty_;
};

// The UTF-16 text of 8-bit text, NUL-terminated (TextToWide in code page 936).
std::wstring TextToWideString(const std::string& text);

}  // namespace webview
