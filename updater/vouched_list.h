// With a list key set: the signed manifest that vouches for the update list
// and for every stored file it names (file_manifest.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "file_manifest.h"

namespace updater {

// The manifest, when `signature` is a valid signature of exactly
// `manifestText` by `publicKey`, it names the SHA-256 of exactly
// `servedList`, it is this product's and its serial is not below
// `lastSerial`; nothing otherwise.
std::optional<FileManifest> VouchedManifest(std::string_view servedList, std::string_view manifestText,
                                            std::string_view signature, std::string_view publicKey,
                                            std::string_view productDir, uint64_t lastSerial);

}  // namespace updater
