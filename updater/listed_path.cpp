#include "listed_path.h"

#include <array>

#include "base/ascii_text.h"

namespace updater {
namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Windows opens these as devices in any folder and with any extension.
bool IsDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> kDevices = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (std::string_view device : kDevices)
    if (base::EqualNoCase(stem, device)) return true;
  if (stem.size() == 4 &&
      (base::EqualNoCase(stem.substr(0, 3), "com") || base::EqualNoCase(stem.substr(0, 3), "lpt")) && stem[3] >= '0' &&
      stem[3] <= '9')
    return true;
  return false;
}

// Well-formed code page 936 text without characters a file name cannot
// hold; a second byte may be any trail byte ("\" and "|" included).
bool HasOnlyNameCharacters(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c)) {
      if (i + 1 >= name.size() || !IsTrailByte(static_cast<unsigned char>(name[i + 1]))) return false;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xFF) return false;
    if (std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits at each backslash that is a character of its own, not the second
// byte of a double-byte character. Calls `level` for each level before a
// backslash; the text after the last backslash is returned.
template <typename Level>
bool ForEachLevel(std::string_view path, Level level, std::string_view& rest) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] != '\\') continue;
    if (!level(path.substr(start, i - start))) return false;
    start = i + 1;
  }
  rest = path.substr(start);
  return true;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  return HasOnlyNameCharacters(name) && !IsDeviceName(name);
}

bool IsSafeDirectory(std::string_view directory) {
  if (directory.empty()) return true;
  // Drive-absolute: a letter, ":\", then levels below the drive's root.
  if (directory.size() >= 3 && IsAsciiLetter(directory[0]) && directory[1] == ':' && directory[2] == '\\')
    directory.remove_prefix(3);
  std::string_view rest;
  const bool levelsSafe = ForEachLevel(
      directory, [](std::string_view level) { return IsPlainFileName(level); }, rest);
  return levelsSafe && rest.empty();
}

bool IsSafeListedPath(std::string_view path) {
  std::string_view name;
  if (!ForEachLevel(
          path, [](std::string_view) { return true; }, name))
    return false;
  return IsSafeDirectory(path.substr(0, path.size() - name.size())) && IsPlainFileName(name);
}

}  // namespace updater
