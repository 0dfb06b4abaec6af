// The texts of signed update lists: the signature served beside the list
// and the keys, each the hexadecimal form of fixed-size bytes (ECDSA P-256:
// a signature is r and s, a public key the point's x and y, a private key
// x, y and d, each 32 bytes, most significant byte first), written in
// lower-case digits (base/hex_text.h). Pure code.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace updater {

// Served beside the list: "_update.txt" + this. An updater without a key
// never asks for it, so the list itself stays exactly as it always was.
inline constexpr std::string_view kSignatureSuffix = ".sig";
inline constexpr size_t kSignatureBytes = 64;
inline constexpr size_t kPublicKeyBytes = 64;
inline constexpr size_t kPrivateKeyBytes = 96;
// A signature file is one line; anything longer is no signature.
inline constexpr size_t kMaxSignatureFileBytes = 2 * kSignatureBytes + 2;

// The `size` bytes that exactly 2 x `size` hexadecimal digits (either case)
// stand for, optionally followed by one line end (LF or CR LF); nothing for
// any other text.
std::optional<std::string> BytesOfHexLine(std::string_view text, size_t size);

}  // namespace updater
