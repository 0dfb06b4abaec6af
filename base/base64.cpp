/*
 * Converts bytes to base64 and back over one shared alphabet. The encoder packs three bytes into
 * 24 bits and cuts them into four 6-bit indexes; the decoder maps characters back through a
 * reverse table and collects the bits until a byte is full.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace base {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as an addition because the size is unsigned: size minus 2 would wrap for inputs
  // shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v =
        (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) | std::uint8_t(bytes[i + 2]);
    out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], kBase64[v & 63]};
  }
  if (i + 1 == bytes.size()) {
    const std::uint32_t v = std::uint8_t(bytes[i]) << 16;
    out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8);
    out += {kBase64[v >> 18], kBase64[(v >> 12) & 63], kBase64[(v >> 6) & 63], '='};
  }
  return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
  static const auto table = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[static_cast<std::uint8_t>(kBase64[i])] = i;
    return t;
  }();
  // On failure this may still hold the bytes decoded before the bad character, so callers must
  // check the result first.
  out.clear();
  out.reserve(text.size() / 4 * 3);
  std::uint32_t accumulator = 0;
  int bits = 0;
  std::size_t padding = 0;
  for (char c : text) {
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding) return false;  // data after padding
    const int v = table[static_cast<std::uint8_t>(c)];
    if (v < 0) return false;
    // Bits already written out are never cleared; they shift off the top, and the mask below hides
    // them.
    accumulator = (accumulator << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
    }
  }
  // Four characters carry three bytes: a last group of one character holds
  // no whole byte, and padding fills the last group exactly.
  const std::size_t data = text.size() - padding;
  // "Zm9vY" has five data characters, and 5 % 4 is 1.
  if (data % 4 == 1) return false;
  return padding == 0 || (padding <= 2 && text.size() % 4 == 0);
}

}  // namespace base
