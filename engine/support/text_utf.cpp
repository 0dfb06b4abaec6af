/*
 * Converts between UTF-8 and UTF-16, picks a character set for a body and rewrites line ends. One
 * sequence reader serves both the UTF-8 decoder and the validity check, so they agree on what is
 * valid. The conversions replace bad input with U+FFFD and report no error. The Windows line-end
 * form is built on the page form, which first reduces "\r\n" and a lone "\r" to "\n".
 */
#include "engine/support/text_utf.h"

#include <cstdint>

namespace engine {

namespace {

// The length of the valid UTF-8 sequence at `i` (its code point in `cp`), or 0
// where the bytes there are not one: a stray or missing continuation byte, an
// overlong form, a surrogate, or a code point past U+10FFFF.
std::size_t SequenceAt(std::string_view bytes, std::size_t i, std::uint32_t& cp) {
  const auto b = static_cast<std::uint8_t>(bytes[i]);
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  std::size_t n = 0;
  // The smallest code point that needs this many bytes. A smaller result is an overlong form: C0
  // 80 decodes to 0, below 0x80, and is refused.
  std::uint32_t least = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 2, cp = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, cp = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, cp = b & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end is refused before its missing bytes are read; the subtraction
  // cannot wrap, as the callers keep `i` inside `bytes`.
  if (n > bytes.size() - i) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<std::uint8_t>(bytes[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

// A byte that does not start a valid sequence becomes U+FFFD, and decoding
// goes on with the next byte, so what IsUtf8 accepts is decoded exactly.
std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = SequenceAt(utf8, i, cp);
    if (n == 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    i += n;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper and lower ten bits give the pair D83D DE00.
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
  // Three bytes per unit is the most needed: a surrogate pair takes four bytes for its two units.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    std::uint32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form.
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
  std::uint32_t cp = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = SequenceAt(bytes, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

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

std::string WithPageLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    // Skips the "\n" of a "\r\n" pair, so the pair gives one line end and not two.
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

std::string WithWindowsLineEnds(std::string_view text) {
  std::string out;
  // Reducing the line ends first keeps an existing "\r\n" from becoming "\r\r\n".
  for (char c : WithPageLineEnds(text)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace engine
