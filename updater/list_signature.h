// Signed update lists: ECDSA P-256 over SHA-256 of the list's exact bytes as
// served, through the system's CNG (bcrypt); no cryptography of our own.
// Keys and signatures travel as the hexadecimal texts of signature_text.h.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace updater {

struct ListKeyPair {
  std::string privateKey;  // hexadecimal, kPrivateKeyBytes
  std::string publicKey;   // hexadecimal, kPublicKeyBytes
};

// A new key pair; nothing when the system cannot make one.
std::optional<ListKeyPair> GenerateListKey();

// The public key of a private key; nothing for a malformed one.
std::optional<std::string> PublicKeyOf(std::string_view privateKey);

// The signature text of `list`; nothing for a malformed key or a failure.
std::optional<std::string> SignList(std::string_view list, std::string_view privateKey);

// True only when `signature` is a well-formed signature of exactly `list`
// made with the private key of `publicKey`.
bool IsListSignedBy(std::string_view list, std::string_view signature, std::string_view publicKey);

}  // namespace updater
