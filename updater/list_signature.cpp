/*
 * Creates P-256 keys, signs lists and verifies signatures through CNG, with hexadecimal text at
 * the public functions and raw bytes inside. Signing and verifying follow the same path: decode
 * the texts, hash the list, open the provider, import the key and hand the digest to CNG. A
 * private key text carries x, y and d in that order, so the public key is simply its front part.
 */
#include "list_signature.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <climits>

#include "base/hex_text.h"
#include "base/unique_any.h"
#include "sha256.h"
#include "signature_text.h"

namespace updater {
namespace {

// Closing a provider takes a flags argument besides the handle, so this wrapper gives it the
// one-argument form that the handle type uses for BCryptDestroyKey.
void CloseProvider(BCRYPT_ALG_HANDLE provider) { BCryptCloseAlgorithmProvider(provider, 0); }
using UniqueProvider = base::UniqueAny<base::HandleKind<BCRYPT_ALG_HANDLE, &CloseProvider>>;
using UniqueKey = base::UniqueAny<base::HandleKind<BCRYPT_KEY_HANDLE, &BCryptDestroyKey>>;

constexpr ULONG kDigestBytes = 32;  // SHA-256
constexpr ULONG kCoordinateBytes = 32;

// CNG declares even its input buffers without const, which is why the digests and the signature to
// verify are kept in modifiable strings.
PUCHAR Bytes(std::string& text) { return reinterpret_cast<PUCHAR>(text.data()); }

// `key`: x and y (public) or x, y and d (private) of a P-256 key.
UniqueKey ImportKey(BCRYPT_ALG_HANDLE provider, const std::string& key, bool isPrivate) {
  // The header gives the size of one coordinate, 32, not of the whole key. Its magic has to agree
  // with the blob type passed to the import below, so both depend on isPrivate.
  BCRYPT_ECCKEY_BLOB header{isPrivate ? ULONG{BCRYPT_ECDSA_PRIVATE_P256_MAGIC} : ULONG{BCRYPT_ECDSA_PUBLIC_P256_MAGIC},
                            kCoordinateBytes};
  std::string blob(reinterpret_cast<const char*>(&header), sizeof header);
  blob += key;
  UniqueKey imported;
  if (!BCRYPT_SUCCESS(BCryptImportKeyPair(provider, nullptr, isPrivate ? BCRYPT_ECCPRIVATE_BLOB : BCRYPT_ECCPUBLIC_BLOB,
                                          imported.Put(), Bytes(blob), static_cast<ULONG>(blob.size()), 0)))
    imported.Reset();
  return imported;
}

bool OpenEcdsa(UniqueProvider& provider) {
  return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(provider.Put(), BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0));
}

}  // namespace

std::optional<ListKeyPair> GenerateListKey() {
  UniqueProvider provider;
  if (!OpenEcdsa(provider)) return std::nullopt;
  UniqueKey key;
  // CNG does not let a generated key be used or exported until it has been finalized.
  if (!BCRYPT_SUCCESS(BCryptGenerateKeyPair(provider.Get(), key.Put(), 256, 0)) ||
      !BCRYPT_SUCCESS(BCryptFinalizeKeyPair(key.Get(), 0)))
    return std::nullopt;
  ULONG size = 0;
  // The null buffer makes this call report only the size. Requiring exactly the header plus the
  // key bytes is what lets the code below cut the blob at fixed positions.
  if (!BCRYPT_SUCCESS(BCryptExportKey(key.Get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, nullptr, 0, &size, 0)) ||
      size != sizeof(BCRYPT_ECCKEY_BLOB) + kPrivateKeyBytes)
    return std::nullopt;
  std::string blob(size, '\0');
  if (!BCRYPT_SUCCESS(BCryptExportKey(key.Get(), nullptr, BCRYPT_ECCPRIVATE_BLOB, Bytes(blob), size, &size, 0)))
    return std::nullopt;
  // The blob header is dropped here because ImportKey builds it again from the key's kind.
  const std::string privateKey = blob.substr(sizeof(BCRYPT_ECCKEY_BLOB));
  return ListKeyPair{base::HexText(privateKey, base::HexLetters::kLower),
                     base::HexText(privateKey.substr(0, kPublicKeyBytes), base::HexLetters::kLower)};
}

std::optional<std::string> PublicKeyOf(std::string_view privateKey) {
  const std::optional<std::string> key = BytesOfHexLine(privateKey, kPrivateKeyBytes);
  if (!key) return std::nullopt;
  return base::HexText(key->substr(0, kPublicKeyBytes), base::HexLetters::kLower);  // x and y come first
}

std::optional<std::string> SignList(std::string_view list, std::string_view privateKey) {
  const std::optional<std::string> key = BytesOfHexLine(privateKey, kPrivateKeyBytes);
  std::optional<std::string> digest = Sha256(list);
  UniqueProvider provider;
  if (!key || !digest || !OpenEcdsa(provider)) return std::nullopt;
  // Declared after the provider, the key is destroyed before it when the function returns.
  const UniqueKey imported = ImportKey(provider.Get(), *key, true);
  if (!imported) return std::nullopt;
  std::string signature(kSignatureBytes, '\0');
  ULONG size = 0;
  // CNG writes the signature as the plain pair r and s, 32 bytes each, without DER wrapping, so
  // its size is fixed.
  if (!BCRYPT_SUCCESS(BCryptSignHash(imported.Get(), nullptr, Bytes(*digest), kDigestBytes, Bytes(signature),
                                     kSignatureBytes, &size, 0)) ||
      size != kSignatureBytes)
    return std::nullopt;
  return base::HexText(signature, base::HexLetters::kLower);
}

// False also covers malformed text and a failed hash, provider or key import, so it does not prove
// a mismatch. The list must be passed exactly as served: converting its line ends changes the
// digest.
bool IsListSignedBy(std::string_view list, std::string_view signature, std::string_view publicKey) {
  const std::optional<std::string> key = BytesOfHexLine(publicKey, kPublicKeyBytes);
  std::optional<std::string> signatureBytes = BytesOfHexLine(signature, kSignatureBytes);
  if (!key || !signatureBytes) return false;
  std::optional<std::string> digest = Sha256(list);
  UniqueProvider provider;
  if (!digest || !OpenEcdsa(provider)) return false;
  const UniqueKey imported = ImportKey(provider.Get(), *key, false);
  return imported && BCRYPT_SUCCESS(BCryptVerifySignature(imported.Get(), nullptr, Bytes(*digest), kDigestBytes,
                                                          Bytes(*signatureBytes), kSignatureBytes, 0));
}

}  // namespace updater
