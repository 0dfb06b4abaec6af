/*
 * Turns a manifest into line-based text and back, and decides whether a parsed one applies to a
 * given list. The parser expects the fixed first line, then product, serial and list in that
 * order, then any number of file lines; one bad line rejects the whole text, so callers never get
 * a partly filled manifest. FitOf works on the parsed result and checks no signature.
 */
#include "file_manifest.h"

#include <cstdint>
#include <vector>

#include "base/hex_text.h"

namespace updater {
namespace {

constexpr std::string_view kFirstLine = "kelo-update-files 1";

std::optional<std::string> ReadDigest(std::string_view text) {
  if (text.size() != 2 * kDigestBytes) return std::nullopt;
  return base::BytesOfHexText(text);
}

// The rest of `line` after `key` and one space; nothing when it starts otherwise.
std::optional<std::string_view> After(std::string_view line, std::string_view key) {
  // The size test comes first so that the index after the key exists. With key "serial", "serial
  // 12" gives "12", while "serial" and "serials 12" give nothing. "serial " gives an empty rest,
  // which ReadDecimal then refuses.
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ') return std::nullopt;
  return line.substr(key.size() + 1);
}

}  // namespace

std::optional<uint64_t> ReadDecimal(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;  // 19 digits always fit
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

std::string ComposeManifest(const FileManifest& manifest) {
  std::string text = std::string(kFirstLine) + "\n";
  text += "product " + manifest.productDir + "\n";
  text += "serial " + std::to_string(manifest.serial) + "\n";
  text += "list " + base::HexText(manifest.listDigest, base::HexLetters::kLower) + "\n";
  for (const auto& [name, file] : manifest.files)
    text += "file " + std::to_string(file.size) + " " + base::HexText(file.digest, base::HexLetters::kLower) + " " +
            name + "\n";
  return text;
}

std::optional<FileManifest> ParseManifest(std::string_view text) {
  // The required final LF means the find below always succeeds, and it rejects text cut off within
  // a line. A CR is not stripped, so CRLF text already fails at the first line.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 4 || lines[0] != kFirstLine) return std::nullopt;
  FileManifest manifest;
  const auto product = After(lines[1], "product");
  const auto serial = After(lines[2], "serial");
  const auto list = After(lines[3], "list");
  if (!product || !serial || !list) return std::nullopt;
  manifest.productDir = std::string(*product);
  const std::optional<uint64_t> serialValue = ReadDecimal(*serial);
  std::optional<std::string> listDigest = ReadDigest(*list);
  if (!serialValue || !listDigest) return std::nullopt;
  manifest.serial = *serialValue;
  manifest.listDigest = std::move(*listDigest);
  for (size_t i = 4; i < lines.size(); ++i) {
    const auto rest = After(lines[i], "file");
    if (!rest) return std::nullopt;
    const size_t sizeEnd = rest->find(' ');
    if (sizeEnd == std::string_view::npos) return std::nullopt;
    const std::optional<uint64_t> size = ReadDecimal(rest->substr(0, sizeEnd));
    const std::string_view afterSize = rest->substr(sizeEnd + 1);
    // The shortest valid remainder is 66 characters: 64 digest digits, a space and a one-character
    // name. This length must be tested before the index at 64. The upper bound on size matters
    // because 19 digits can exceed the signed field it is stored in.
    if (!size || *size > static_cast<uint64_t>(INT64_MAX) || afterSize.size() < 2 * kDigestBytes + 2 ||
        afterSize[2 * kDigestBytes] != ' ')
      return std::nullopt;
    std::optional<std::string> digest = ReadDigest(afterSize.substr(0, 2 * kDigestBytes));
    const std::string name(afterSize.substr(2 * kDigestBytes + 1));
    // Assigning to the map would silently replace an earlier entry, so a repeated name is refused
    // first.
    if (!digest || name.empty() || manifest.files.count(name) > 0) return std::nullopt;
    manifest.files[name] = VouchedFile{static_cast<int64_t>(*size), std::move(*digest)};
  }
  return manifest;
}

// Digests are compared as raw bytes, not hexadecimal text. An equal serial fits: after 7, both 7
// and 8 pass and 6 is older.
ManifestFit FitOf(const FileManifest& manifest, std::string_view listDigest, std::string_view productDir,
                  uint64_t lastSerial) {
  if (manifest.listDigest != listDigest) return ManifestFit::kOtherList;
  if (manifest.productDir != productDir) return ManifestFit::kOtherProduct;
  if (manifest.serial < lastSerial) return ManifestFit::kOlderSerial;
  return ManifestFit::kFits;
}

}  // namespace updater
