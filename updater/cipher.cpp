#include "cipher.h"

#include <array>
#include <cstdint>
#include <utility>

#include "base/hex_text.h"

#ifndef KELO_CIPHER_KEY
#error "KELO_CIPHER_KEY must be defined by the build"
#endif

namespace updater {
namespace {

// Cipher state with 1-based positions, exactly as the stored values were
// produced: the "+ 1" after every modulo makes this differ from RC4, so the
// arithmetic must stay as it is or existing settings become unreadable.
class CipherStream {
 public:
  explicit CipherStream(std::string_view key) {
    for (int x = 1; x <= 256; ++x) S(x) = static_cast<std::uint8_t>(x - 1);
    std::array<std::uint8_t, 257> k{};
    for (int x = 1; x <= 256; ++x) k[x] = key.empty() ? 0 : static_cast<std::uint8_t>(key[(x - 1) % key.size()]);
    int a = 0;
    for (int x = 1; x <= 256; ++x) {
      a = ((a + S(x) + k[x]) % 256) + 1;
      std::swap(S(x), S(a));
    }
  }

  std::uint8_t Next() {
    i_ = ((i_ + 1) % 256) + 1;
    j_ = ((j_ + S(i_)) % 256) + 1;
    std::swap(S(i_), S(j_));
    return S(((S(i_) + S(j_)) % 256) + 1);
  }

 private:
  std::uint8_t& S(int position) { return s_[position]; }

  std::array<std::uint8_t, 257> s_{};  // s_[0] unused
  int i_ = 0;
  int j_ = 0;
};

// Stored values were made by a reader that took any other character for the
// digit value -2; hand-edited files still read the same.
int StoredDigitValue(char c) {
  const int value = base::HexDigitValue(c);
  return value < 0 ? -2 : value;
}

}  // namespace

std::string_view DefaultCipherKey() {
  static constexpr char key[] = KELO_CIPHER_KEY;
  return std::string_view(key, sizeof(key) - 1);
}

std::string EncipherText(std::string_view text, std::string_view key) {
  std::string out;
  out.reserve(text.size() * 2);
  CipherStream stream(key);
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ stream.Next());
    base::AppendHexByte(out, b, base::HexLetters::kUpper);
  }
  return out;
}

std::string DecipherText(std::string_view hex, std::string_view key) {
  std::string out;
  out.reserve(hex.size() / 2 + 1);
  CipherStream stream(key);
  for (std::size_t p = 0; p < hex.size(); p += 2) {
    int value = StoredDigitValue(hex[p]);
    if (p + 1 < hex.size()) value = value * 16 + StoredDigitValue(hex[p + 1]);
    const auto b = static_cast<char>(static_cast<std::uint8_t>(value & 0xFF) ^ stream.Next());
    if (b == '\0') break;  // the text ends at the first zero byte
    out.push_back(b);
  }
  return out;
}

}  // namespace updater
