#include "key_exposure.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "base/win_handles.h"
#include "toolkit/codepage.h"

namespace publisher {
namespace {

using FileIdentity = std::pair<DWORD, uint64_t>;  // volume serial, file index

std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
  // No data access: the identity of a file another program holds is read
  // all the same. Directories open only with backup semantics.
  const base::UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file || !GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Whether `folder` or any folder below it holds the file `wanted`. Folders
// are followed through junctions and links, as a web server follows them;
// each is walked once, so a loop of links ends.
bool FolderHolds(const std::wstring& folder, const FileIdentity& wanted, std::set<FileIdentity>& walked) {
  const std::optional<FileIdentity> self = IdentityOf(folder);
  if (!self || !walked.insert(*self).second) return false;
  WIN32_FIND_DATAW found;
  const base::UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!search) return false;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (FolderHolds(path, wanted, walked)) return true;
    } else if (IdentityOf(path) == wanted) {
      return true;
    }
  } while (FindNextFileW(search.Get(), &found));
  return false;
}

}  // namespace

std::string KeyExposure(const std::wstring& keyFile, const std::wstring& releaseDir, const std::wstring& serverDir) {
  const std::optional<FileIdentity> key = IdentityOf(keyFile);
  if (!key) return "cannot read the key file " + toolkit::WideToUtf8(keyFile);
  std::set<FileIdentity> walked;
  if (FolderHolds(releaseDir, *key, walked)) return "the key file lies in the release folder, which is published";
  walked.clear();
  if (FolderHolds(serverDir, *key, walked))
    return "the key file lies in the served folder, where anyone could fetch it";
  return {};
}

}  // namespace publisher
