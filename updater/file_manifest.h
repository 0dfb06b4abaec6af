// The file manifest a signing publisher serves beside the update list
// ("_update.txt.files", signed in "_update.txt.files.sig"): the SHA-256 of
// the list and of every stored file as served, the product's directory
// name and a serial that grows with every build. The list itself stays as
// it always was, so updaters without a key read it unchanged. Pure code:
// the digests are computed and the signature checked by the caller.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace updater {

inline constexpr std::string_view kManifestSuffix = ".files";  // after "_update.txt"
inline constexpr size_t kDigestBytes = 32;

struct VouchedFile {
  int64_t size = 0;
  std::string digest;  // kDigestBytes raw bytes
};

struct FileManifest {
  std::string productDir;
  uint64_t serial = 0;
  std::string listDigest;                    // kDigestBytes raw bytes
  std::map<std::string, VouchedFile> files;  // by stored name on the server
};

// The manifest's text: one item a line, LF-terminated, names last on their
// lines so they may hold spaces.
std::string ComposeManifest(const FileManifest& manifest);

// Nothing for any text ComposeManifest does not write: a missing, repeated
// or unknown line, a malformed number or digest, a stored name twice.
std::optional<FileManifest> ParseManifest(std::string_view text);

// A serial or size as the manifest and the settings file write it: up to
// 19 decimal digits and nothing else; nothing for any other text.
std::optional<uint64_t> ReadDecimal(std::string_view text);

// Why a signed manifest does not vouch for this updater's list.
enum class ManifestFit { kFits, kOtherList, kOtherProduct, kOlderSerial };

// Whether `manifest` speaks for the list whose SHA-256 is `listDigest`, for
// this product, and is no older than the last serial the updater accepted.
ManifestFit FitOf(const FileManifest& manifest, std::string_view listDigest, std::string_view productDir,
                  uint64_t lastSerial);

}  // namespace updater
