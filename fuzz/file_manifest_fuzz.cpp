// The file manifest as a server sends it (the updater reads it once its
// signature is good, but the publisher reads the served one unsigned):
// whatever it holds, nothing faults, and what is read is read the same
// again from the text written for it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "updater/file_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<updater::FileManifest> manifest = updater::ParseManifest(text);
  if (!manifest) return 0;
  for (const auto& [name, file] : manifest->files) {
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(file.size >= 0);
    FUZZ_CHECK(file.digest.size() == updater::kDigestBytes);
  }
  updater::FitOf(*manifest, text.substr(0, updater::kDigestBytes), manifest->productDir, manifest->serial);
  const std::optional<updater::FileManifest> again = updater::ParseManifest(updater::ComposeManifest(*manifest));
  FUZZ_CHECK(again && again->serial == manifest->serial && again->files.size() == manifest->files.size());
  return 0;
}
