// INI file access through the private-profile functions: sections and keys
// match without regard to case, and a missing file or key gives the fallback.
#pragma once
#include <string>
#include <string_view>

namespace toolkit {

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // The stored value, or `fallback` when the file, section or key is absent
  // or the file cannot be read.
  std::string Read(std::string_view section, std::string_view key, std::string_view fallback) const;

  // False when the file cannot be written (read-only, no rights).
  bool Write(std::string_view section, std::string_view key, std::string_view value) const;

  // True when the key is present, even with an empty value.
  bool Has(std::string_view section, std::string_view key) const;

 private:
  std::string path_;
};

}  // namespace toolkit
