#include "ini_file.h"

#include <windows.h>

#include <vector>

namespace toolkit {

std::string IniFile::Read(std::string_view section, std::string_view key, std::string_view fallback) const {
  const std::string s(section), k(key), f(fallback);
  std::vector<char> buffer(512);
  for (;;) {
    const DWORD n = GetPrivateProfileStringA(s.c_str(), k.c_str(), f.c_str(), buffer.data(),
                                             static_cast<DWORD>(buffer.size()), path_.c_str());
    // A full buffer (size - 1) means the value was cut: read again with more room.
    if (n + 1 < buffer.size()) return std::string(buffer.data(), n);
    if (buffer.size() >= (1u << 24)) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 4);
  }
}

bool IniFile::Write(std::string_view section, std::string_view key, std::string_view value) const {
  // A read-only file is refused here too: Wine running as root would
  // otherwise write through the attribute.
  const DWORD attributes = GetFileAttributesA(path_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  const std::string s(section), k(key), v(value);
  return WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), path_.c_str()) != FALSE;
}

bool IniFile::Has(std::string_view section, std::string_view key) const {
  // Two different fallbacks can only both come back when the key is absent.
  static constexpr char absentA[] = "\x01kelo-absent-a\x01";
  static constexpr char absentB[] = "\x01kelo-absent-b\x01";
  return Read(section, key, absentA) != absentA || Read(section, key, absentB) != absentB;
}

}  // namespace toolkit
