/*
 * Converts text between UTF-8 and UTF-16, checks bytes for strict UTF-8, and picks a charset for a
 * body that declares none. The converters report no errors: where they find a broken sequence or a
 * lone surrogate they put U+FFFD and go on, so callers that must know whether bytes are UTF-8 ask
 * IsUtf8 first. UndeclaredCharset relies on that check to choose between UTF-8 and the system's
 * charset.
 */
#include "text_utf.h"

#include <cstdint>

namespace engine {

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: a UTF-8 byte gives at most one UTF-16 unit, and four-byte sequences give
  // two.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    std::uint32_t cp = 0xFFFD;
    std::size_t n = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      n = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
      cp = b & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text gives a single U+FFFD, however many of its bytes
    // are there. The check also keeps the loop below from reading past the end.
    if (i + n > utf8.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool valid = true;
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<std::uint8_t>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!valid || cp > 0x10FFFF) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so a character after a broken sequence is not lost: C3 41
      // gives U+FFFD and then "A".
      ++i;
      continue;
    }
    i += n;
    if (cp >= 0x10000) {
      // Split into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D and lower
      // ten bits DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // One unit needs at most three bytes; a surrogate pair needs four for its two units.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    std::uint32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    // `least` is the smallest code point that needs this many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as an overlong form.
    std::uint32_t cp = 0, least = 0;
    if ((b & 0xE0) == 0xC0) {
      n = 2, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4, cp = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + n > bytes.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<std::uint8_t>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// Empty when the body is pure ASCII or empty, as the bytes then do not tell one charset from
// another. Otherwise C3 A9 gives "utf-8", while a lone E9 is not valid UTF-8 and gives
// systemCharset.
std::string UndeclaredCharset(std::string_view body, const std::string& systemCharset) {
  bool ascii = true;
  for (char c : body)
    if (static_cast<std::uint8_t>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return {};
  return IsUtf8(body) ? "utf-8" : systemCharset;
}

}  // namespace engine
