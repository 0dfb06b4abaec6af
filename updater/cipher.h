// The updater's text cipher: a keyed RC4 variant with hexadecimal output,
// used for hidden settings and for the update list. Pure code, no Windows.
#pragma once
#include <string>
#include <string_view>

namespace updater {

// The product's cipher key; the updater and the update publisher share it.
// It is a build setting (KELO_CIPHER_KEY) so a product can ship another one.
std::string_view DefaultCipherKey();

// Enciphers the bytes of `text` (code page 936 on the target systems) and
// writes them as two uppercase hexadecimal digits per byte.
std::string EncipherText(std::string_view text, std::string_view key = DefaultCipherKey());

// The reverse of EncipherText. Accepts either case; a non-hex character
// counts as the digit value -2 and an odd final character forms a pair of
// one, as stored files may hold hand-edited values. The text ends at the
// first zero byte.
std::string DecipherText(std::string_view hex, std::string_view key = DefaultCipherKey());

}  // namespace updater
