/*
 * Turns a suggested name into one Windows can store, and derives numbered variants of a name by
 * splitting it at the last dot.
 */
#include "engine/support/file_names.h"

#include <array>

#include "base/ascii_text.h"

namespace engine {

namespace {

bool RefusedInName(unsigned char c) {
  return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

// Windows opens the device, not a file, for these names with any extension.
bool IsDeviceName(std::string_view name) {
  static constexpr std::array<std::string_view, 22> kDevices = {
      "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
      "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
  // The part before the first dot decides, lowercased and trimmed, so "NUL.tar.gz" matches "nul".
  const std::string stem = base::AsciiLower(base::Trimmed(name.substr(0, name.find('.')), " "));
  for (std::string_view device : kDevices)
    if (stem == device) return true;
  return false;
}

}  // namespace

std::string SafeFileName(std::string_view suggested) {
  const size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  // Bytes of 0x80 and above pass through, so UTF-8 characters survive; the unsigned type keeps
  // them from comparing as control codes.
  for (unsigned char c : suggested) name += RefusedInName(c) ? '_' : static_cast<char>(c);
  name = base::Trimmed(name, " ");
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.empty()) return "download";
  if (IsDeviceName(name)) name.insert(0, "_");
  return name;
}

std::string NumberedFileName(const std::string& name, int n) {
  if (n <= 0) return name;
  const size_t dot = name.rfind('.');
  // A leading dot starts no extension: ".profile" gives ".profile (1)", while "a.tar.gz" gives
  // "a.tar (1).gz".
  const size_t stemEnd = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, stemEnd) + " (" + std::to_string(n) + ")" + name.substr(stemEnd);
}

}  // namespace engine
