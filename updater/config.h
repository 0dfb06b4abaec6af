// The updater's settings file and its hidden settings: key names, and most
// values, of section "update" are stored enciphered.
#pragma once
#include <string>
#include <string_view>

#include "toolkit/ini_file.h"

namespace updater {

// The directory that holds the running program file, without a final "\".
std::string RunDirectory();

// "__update.dll" in the run directory when that file exists, otherwise
// "update.dll" there (whether it exists or not; writing creates it).
std::string ChooseConfigPath(const std::string& runDirectory);

// Words naming the hidden settings (code page 936 texts).
namespace setting {
inline constexpr std::string_view kSoftwareName = "软件名称";
inline constexpr std::string_view kManualDownload = "手动下载";
inline constexpr std::string_view kVersionDigest = "版本md5";
inline constexpr std::string_view kLatestVersion = "最新版本";
inline constexpr std::string_view kAutoStart = "开机启动";
}  // namespace setting

inline constexpr std::string_view kHiddenSection = "update";
inline constexpr std::string_view kDefaultSoftwareName = "Quorin自动更新系统V3";

class HiddenSettings {
 public:
  explicit HiddenSettings(std::string configPath) : file_(std::move(configPath)) {}

  const std::string& Path() const { return file_.Path(); }

  // The stored value as it stands in the file, or `storedFallback`.
  std::string ReadStored(std::string_view word, std::string_view storedFallback) const;

  // The deciphered value of an enciphered setting; `storedFallback` is
  // deciphered too when the key is absent.
  std::string Read(std::string_view word, std::string_view storedFallback) const;

  // Writes `storedValue` as it stands under the enciphered key, up to its
  // first CR, LF or zero byte; callers encipher the value where the setting
  // keeps it enciphered.
  bool Write(std::string_view word, std::string_view storedValue) const;

  // The software name: spaces trimmed at both ends of the stored value, then
  // deciphered. An empty stored name gives an empty name; an absent key gives
  // the default name.
  std::string SoftwareName() const;

 private:
  toolkit::IniFile file_;
};

}  // namespace updater
