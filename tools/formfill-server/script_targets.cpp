/*
 * Takes an operator's line apart and decides which links it names. Names are cut at commas before
 * their escapes are decoded, so an escaped comma stays inside its name. An empty target list means
 * every link, which is why "@" without a name is refused and not sent to all.
 */
#include "script_targets.h"

#include "base/hex_text.h"

namespace formfill {
namespace {

std::optional<std::string> Unescaped(std::string_view name) {
  std::string bytes;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '%') {
      bytes += name[i];
      continue;
    }
    // Both digits must be there: "a%2" is refused.
    if (i + 2 >= name.size()) return std::nullopt;
    const int high = base::HexDigitValue(name[i + 1]);
    const int low = base::HexDigitValue(name[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

}  // namespace

std::optional<ScriptLine> ParseScriptLine(std::string_view line) {
  ScriptLine parsed;
  if (line.empty() || line[0] != '@') {
    parsed.script = std::string(line);
    return parsed;
  }
  // The first space ends the names, and later ones belong to the script.
  const std::size_t space = line.find(' ');
  std::string_view names = line.substr(1, space == std::string_view::npos ? std::string_view::npos : space - 1);
  parsed.script = space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1));
  while (!names.empty()) {
    const std::size_t comma = names.find(',');
    const std::string_view name = names.substr(0, comma);
    // Empty names are skipped, so "@1,,2" names the same links as "@1,2".
    if (!name.empty()) {
      std::optional<std::string> target = Unescaped(name);
      if (!target) return std::nullopt;
      parsed.targets.push_back(std::move(*target));
    }
    if (comma == std::string_view::npos) break;
    names.remove_prefix(comma + 1);
  }
  if (parsed.targets.empty()) return std::nullopt;
  return parsed;
}

// Numbers are compared as text, so "01" does not name link 1. An identifier counts only once it is
// announced.
bool NamesLink(const std::vector<std::string>& targets, int link, const std::string& identifier, bool announced) {
  if (targets.empty()) return true;
  const std::string number = std::to_string(link);
  for (const std::string& target : targets)
    if (target == number || (announced && target == identifier)) return true;
  return false;
}

}  // namespace formfill
