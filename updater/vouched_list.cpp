/*
 * Lets a manifest through only after its signature, its form and its fit to the served list have
 * all held.
 */
#include "vouched_list.h"

#include "list_signature.h"
#include "sha256.h"

namespace updater {

std::optional<FileManifest> VouchedManifest(std::string_view servedList, std::string_view manifestText,
                                            std::string_view signature, std::string_view publicKey,
                                            std::string_view productDir, uint64_t lastSerial) {
  // Checked first, over the raw text, so that unsigned text never reaches the parser.
  if (!IsListSignedBy(manifestText, signature, publicKey)) return std::nullopt;
  std::optional<FileManifest> manifest = ParseManifest(manifestText);
  const std::optional<std::string> listDigest = Sha256(servedList);
  if (!manifest || !listDigest || FitOf(*manifest, *listDigest, productDir, lastSerial) != ManifestFit::kFits)
    return std::nullopt;
  return manifest;
}

}  // namespace updater
