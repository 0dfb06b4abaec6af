// SHA-256 through the system's CNG (bcrypt), as the list signatures use it;
// no cryptography of our own.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace updater {

// The 32-byte digest of `bytes`; nothing when the system cannot compute it.
std::optional<std::string> Sha256(std::string_view bytes);

// The digest of a file's bytes, read in pieces (a file of any size); nothing
// when it cannot be read.
std::optional<std::string> Sha256OfFile(const std::string& path);

}  // namespace updater
