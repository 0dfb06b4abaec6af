/*
 * Computes digests in pieces with Hasher, which both public functions use in the same way:
 * construct, Add, then Finish. The first failing call clears ok_, later pieces are then skipped,
 * and the failure shows as an empty result from Finish.
 */
#include "sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "base/unique_any.h"
#include "base/win_handles.h"

namespace updater {
namespace {

void CloseProvider(BCRYPT_ALG_HANDLE provider) { BCryptCloseAlgorithmProvider(provider, 0); }
using UniqueProvider = base::UniqueAny<base::HandleKind<BCRYPT_ALG_HANDLE, &CloseProvider>>;
using UniqueHash = base::UniqueAny<base::HandleKind<BCRYPT_HASH_HANDLE, &BCryptDestroyHash>>;

constexpr ULONG kDigestBytes = 32;

// One digest being computed; `Add` pieces, then `Finish`.
class Hasher {
 public:
  Hasher() {
    // The hash is created only when the provider opened. Passing no buffer for the hash object
    // leaves its memory to CNG.
    ok_ = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(provider_.Put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0)) &&
          BCRYPT_SUCCESS(BCryptCreateHash(provider_.Get(), hash_.Put(), nullptr, 0, nullptr, 0, 0));
  }

  void Add(const char* bytes, size_t size) {
    while (ok_ && size > 0) {
      // CNG takes a 32-bit length, so 5 GiB of data would go in as 4294967295 bytes and then
      // 1073741825.
      const ULONG piece = static_cast<ULONG>(std::min<size_t>(size, ULONG_MAX));
      // The call takes a non-const pointer but only reads.
      ok_ = BCRYPT_SUCCESS(BCryptHashData(hash_.Get(), reinterpret_cast<PUCHAR>(const_cast<char*>(bytes)), piece, 0));
      bytes += piece;
      size -= piece;
    }
  }

  // Call it once: a CNG hash created without the reusable flag takes no more data after this.
  std::optional<std::string> Finish() {
    std::string digest(kDigestBytes, '\0');
    if (!ok_ ||
        !BCRYPT_SUCCESS(BCryptFinishHash(hash_.Get(), reinterpret_cast<PUCHAR>(digest.data()), kDigestBytes, 0)))
      return std::nullopt;
    return digest;
  }

 private:
  // Declared before hash_, so that the hash is destroyed before its provider is closed.
  UniqueProvider provider_;
  UniqueHash hash_;
  bool ok_ = false;
};

}  // namespace

std::optional<std::string> Sha256(std::string_view bytes) {
  Hasher hasher;
  hasher.Add(bytes.data(), bytes.size());
  return hasher.Finish();
}

std::optional<std::string> Sha256OfFile(const std::string& path) {
  // Sharing only for reading keeps others from opening the file for writing while it is read.
  const base::UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return std::nullopt;
  Hasher hasher;
  std::vector<char> piece(256 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), piece.data(), static_cast<DWORD>(piece.size()), &read, nullptr)) return std::nullopt;
    // A successful read of zero bytes is the end of the file; an empty file therefore gives the
    // digest of no data.
    if (read == 0) break;
    hasher.Add(piece.data(), read);
  }
  return hasher.Finish();
}

}  // namespace updater
