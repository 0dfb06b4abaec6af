#include "config.h"

#include <windows.h>

#include "base/ascii_text.h"
#include "cipher.h"

namespace updater {

std::string RunDirectory() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ChooseConfigPath(const std::string& runDirectory) {
  const std::string preferred = runDirectory + "\\__update.dll";
  const DWORD attributes = GetFileAttributesA(preferred.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return preferred;
  return runDirectory + "\\update.dll";
}

std::string HiddenSettings::ReadStored(std::string_view word, std::string_view storedFallback) const {
  return file_.Read(kHiddenSection, EncipherText(word), storedFallback);
}

std::string HiddenSettings::Read(std::string_view word, std::string_view storedFallback) const {
  return DecipherText(ReadStored(word, storedFallback));
}

bool HiddenSettings::Write(std::string_view word, std::string_view storedValue) const {
  // A value is one line: what follows a line break or a zero byte (text of
  // an update list, stored as it came) could otherwise add lines, keys or
  // sections to the file.
  const size_t lineEnd = storedValue.find_first_of(std::string_view("\r\n\0", 3));
  return file_.Write(kHiddenSection, EncipherText(word), storedValue.substr(0, lineEnd));
}

std::string HiddenSettings::SoftwareName() const {
  const std::string stored = ReadStored(setting::kSoftwareName, EncipherText(kDefaultSoftwareName));
  return DecipherText(base::Trimmed(stored, " "));
}

}  // namespace updater
