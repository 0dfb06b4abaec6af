#include "release.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <vector>

#include "base/whole_file.h"
#include "base/win_handles.h"
#include "toolkit/codepage.h"
#include "updater/byte_restore.h"
#include "updater/list_signature.h"
#include "updater/listed_time.h"
#include "updater/pinyin.h"
#include "updater/signature_text.h"
#include "updater/update_list.h"

namespace publisher {
namespace {

struct ReleaseFile {
  std::wstring path;
  updater::ListedFile listed;
};

// Every file below `dir`, with its directory relative to the release root.
std::string CollectFiles(const std::wstring& dir, const std::string& relativeDir, std::vector<ReleaseFile>& files) {
  WIN32_FIND_DATAW found;
  const base::UniqueFindHandle search(FindFirstFileW((dir + L"\\*").c_str(), &found));
  if (!search) return "cannot read folder " + toolkit::WideToUtf8(dir);
  std::string problem;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::string textName = toolkit::WideToText(name);
    if (textName.find_first_of("#&*@") != std::string::npos || textName.find("~~~") != std::string::npos ||
        toolkit::TextToWide(textName) != name) {
      problem = "a name the update list cannot hold: " + toolkit::WideToUtf8(name);
      break;
    }
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      problem = CollectFiles(dir + L"\\" + name, relativeDir + textName + "\\", files);
      if (!problem.empty()) break;
      continue;
    }
    const int64_t writeTime = static_cast<int64_t>((static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                                                   found.ftLastWriteTime.dwLowDateTime);
    const int64_t size = static_cast<int64_t>((static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
    files.push_back({dir + L"\\" + name, {textName, updater::FormatListedTime(writeTime), size, relativeDir}});
  } while (FindNextFileW(search.Get(), &found));
  return problem;
}

void CreateFolders(const std::wstring& path) {
  for (size_t at = path.find(L'\\'); at != std::wstring::npos; at = path.find(L'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(path.c_str(), nullptr);
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 2];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  if (length == 0 || length >= MAX_PATH * 2) return path;
  std::wstring text(full, length);
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// A key file inside the served folder would be served with the list.
bool IsInside(const std::wstring& path, const std::wstring& folder) {
  std::wstring root = FullPath(folder);
  if (root.empty() || root.back() != L'\\') root += L'\\';
  return FullPath(path).compare(0, root.size(), root) == 0;
}

std::string SignBeside(const std::wstring& listPath, const std::string& list, const std::wstring& keyFile) {
  const std::optional<std::string> key = base::ReadWholeFile(keyFile);
  if (!key) return "cannot read the key file " + toolkit::WideToUtf8(keyFile);
  const std::optional<std::string> signature = updater::SignList(list, *key);
  if (!signature) return "the key file holds no signing key";
  const std::wstring signaturePath = listPath + toolkit::TextToWide(updater::kSignatureSuffix);
  if (!base::WriteWholeFile(signaturePath, *signature)) return "cannot write " + toolkit::WideToUtf8(signaturePath);
  return {};
}

}  // namespace

std::string MakeSigningKey(const std::wstring& keyFile, std::string& publicKey) {
  if (GetFileAttributesW(keyFile.c_str()) != INVALID_FILE_ATTRIBUTES)
    return "the key file exists already: " + toolkit::WideToUtf8(keyFile);
  const std::optional<updater::ListKeyPair> pair = updater::GenerateListKey();
  if (!pair) return "the system made no key";
  if (!base::WriteWholeFile(keyFile, pair->privateKey + "\r\n")) return "cannot write " + toolkit::WideToUtf8(keyFile);
  publicKey = pair->publicKey;
  return {};
}

std::string PublishRelease(const PublishRequest& request) {
  std::vector<ReleaseFile> files;
  if (std::string problem = CollectFiles(request.releaseDir, "", files); !problem.empty()) return problem;
  // A list in a fixed order, whatever order the file system lists them in.
  std::sort(files.begin(), files.end(), [](const ReleaseFile& a, const ReleaseFile& b) {
    return a.listed.directory + a.listed.name < b.listed.directory + b.listed.name;
  });
  const std::string productDir = updater::PinyinInitials(request.softwareName);
  if (productDir.empty()) return "the software name is empty";
  if (!request.signingKeyFile.empty() && IsInside(request.signingKeyFile, request.serverDir))
    return "the key file lies in the served folder, where anyone could fetch it";
  const std::wstring productFolder = request.serverDir + L"\\" + toolkit::TextToWide(productDir);
  CreateFolders(productFolder);

  std::vector<updater::ListedFile> listed;
  for (const ReleaseFile& file : files) {
    std::optional<std::string> bytes = base::ReadWholeFile(file.path);
    if (!bytes) return "cannot read " + toolkit::WideToUtf8(file.path);
    const std::wstring stored =
        productFolder + L"\\" + toolkit::TextToWide(updater::StoredFileName(file.listed, request.list.enciphered));
    // The byte exchange is its own inverse: storing is restoring.
    if (!base::WriteWholeFile(stored, updater::RestoreFileBytes(std::move(*bytes))))
      return "cannot write " + toolkit::WideToUtf8(stored);
    listed.push_back(file.listed);
  }
  const std::wstring listPath = productFolder + L"\\" + toolkit::TextToWide(updater::kUpdateListName);
  const std::string list = updater::ComposeUpdateList(request.list, listed);
  if (!base::WriteWholeFile(listPath, list)) return "cannot write " + toolkit::WideToUtf8(listPath);
  const std::wstring signaturePath = listPath + toolkit::TextToWide(updater::kSignatureSuffix);
  if (request.signingKeyFile.empty()) {
    DeleteFileW(signaturePath.c_str());  // a signature of an earlier list would only mislead
    return {};
  }
  return SignBeside(listPath, list, request.signingKeyFile);
}

}  // namespace publisher
