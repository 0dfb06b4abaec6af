#include "release.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/whole_file.h"
#include "base/win_handles.h"
#include "key_exposure.h"
#include "toolkit/codepage.h"
#include "updater/byte_restore.h"
#include "updater/file_manifest.h"
#include "updater/list_signature.h"
#include "updater/listed_time.h"
#include "updater/pinyin.h"
#include "updater/sha256.h"
#include "updater/signature_text.h"
#include "updater/update_list.h"

namespace publisher {
namespace {

struct ReleaseFile {
  std::wstring path;
  updater::ListedFile listed;
};

// Every file below `dir`, with its directory relative to the release root.
std::string CollectFiles(const std::wstring& dir, const std::string& relativeDir, bool enciphered,
                         std::vector<ReleaseFile>& files) {
  WIN32_FIND_DATAW found;
  const base::UniqueFindHandle search(FindFirstFileW((dir + L"\\*").c_str(), &found));
  if (!search) return "cannot read folder " + toolkit::WideToUtf8(dir);
  std::string problem;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::string textName = toolkit::WideToText(name);
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A name whose stored form reads back as another path ("a~\" with "~b")
    // would be refused by every updater.
    const bool readsBack = isFolder ? updater::ReadsBackAsListed(relativeDir + textName + "\\", "x", enciphered)
                                    : updater::ReadsBackAsListed(relativeDir, textName, enciphered);
    if (textName.find_first_of("#&*@") != std::string::npos || textName.find("~~~") != std::string::npos ||
        toolkit::TextToWide(textName) != name || !readsBack) {
      problem = "a name the update list cannot hold: " + toolkit::WideToUtf8(name);
      break;
    }
    if (isFolder) {
      problem = CollectFiles(dir + L"\\" + name, relativeDir + textName + "\\", enciphered, files);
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

// A serial above every earlier build's: one more than the served
// manifest's, and at least the current time in seconds, so a build into a
// fresh served folder still follows the builds updaters have seen.
uint64_t NextSerial(const std::wstring& productFolder) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t fileTime = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  uint64_t serial = fileTime / 10'000'000 - 11'644'473'600;  // seconds since 1970
  const std::optional<std::string> served = base::ReadWholeFile(
      productFolder + L"\\" +
      toolkit::TextToWide(std::string(updater::kUpdateListName) + std::string(updater::kManifestSuffix)));
  if (const std::optional<updater::FileManifest> earlier = served ? updater::ParseManifest(*served) : std::nullopt)
    serial = std::max(serial, earlier->serial + 1);
  return serial;
}

// A release file as it will be served.
struct StoredFile {
  std::wstring source;
  std::wstring target;
  std::string digest;  // of the stored bytes
};

std::optional<std::string> StoredBytesOf(const std::wstring& source) {
  std::optional<std::string> bytes = base::ReadWholeFile(source);
  // The byte exchange is its own inverse: storing is restoring.
  if (bytes) bytes = updater::RestoreFileBytes(std::move(*bytes));
  return bytes;
}

// A stored file is written under this name first; "#" is never in a
// stored name, so no file of a release is ever taken for it.
std::wstring StagedPath(const std::wstring& target) { return target + L"#new"; }

void DeleteStaged(const std::vector<StoredFile>& stored) {
  for (const StoredFile& file : stored) DeleteFileW(StagedPath(file.target).c_str());
}

// The served files beside the list when signing, in the order they are written.
struct Signed {
  std::string manifest, manifestSignature, listSignature;
};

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
  if (std::string problem = CollectFiles(request.releaseDir, "", request.list.enciphered, files); !problem.empty())
    return problem;
  // A list in a fixed order, whatever order the file system lists them in.
  std::sort(files.begin(), files.end(), [](const ReleaseFile& a, const ReleaseFile& b) {
    return a.listed.directory + a.listed.name < b.listed.directory + b.listed.name;
  });
  const std::string productDir = updater::PinyinInitials(request.softwareName);
  if (productDir.empty()) return "the software name is empty";
  const bool signing = !request.signingKeyFile.empty();
  std::optional<std::string> key;
  if (signing) {
    if (std::string problem = KeyExposure(request.signingKeyFile, request.releaseDir, request.serverDir);
        !problem.empty())
      return problem;
    key = base::ReadWholeFile(request.signingKeyFile);
    if (!key) return "cannot read the key file " + toolkit::WideToUtf8(request.signingKeyFile);
    if (!updater::PublicKeyOf(*key)) return "the key file holds no signing key";
  }
  const std::wstring productFolder = request.serverDir + L"\\" + toolkit::TextToWide(productDir);
  const std::wstring listPath = productFolder + L"\\" + toolkit::TextToWide(updater::kUpdateListName);
  const std::wstring manifestPath = listPath + toolkit::TextToWide(updater::kManifestSuffix);
  const std::wstring signatureSuffix = toolkit::TextToWide(updater::kSignatureSuffix);

  // Everything is read, checked and signed before the served folder changes.
  std::vector<updater::ListedFile> listed;
  std::vector<StoredFile> stored;
  updater::FileManifest manifest;
  for (const ReleaseFile& file : files) {
    const std::string storedName = updater::StoredFileName(file.listed, request.list.enciphered);
    const std::optional<std::string> bytes = StoredBytesOf(file.path);
    if (!bytes) return "cannot read " + toolkit::WideToUtf8(file.path);
    std::optional<std::string> digest = updater::Sha256(*bytes);
    if (!digest) return "the system computed no digest";
    manifest.files[storedName] = {static_cast<int64_t>(bytes->size()), *digest};
    stored.push_back({file.path, productFolder + L"\\" + toolkit::TextToWide(storedName), std::move(*digest)});
    listed.push_back(file.listed);
  }
  const std::string list = updater::ComposeUpdateList(request.list, listed);
  Signed signatures;
  if (signing) {
    manifest.productDir = productDir;
    manifest.serial = NextSerial(productFolder);
    const std::optional<std::string> listDigest = updater::Sha256(list);
    if (!listDigest) return "the system computed no digest";
    manifest.listDigest = *listDigest;
    signatures.manifest = updater::ComposeManifest(manifest);
    const std::optional<std::string> manifestSignature = updater::SignList(signatures.manifest, *key);
    // Updaters that check only the list's own signature still find it.
    const std::optional<std::string> listSignature = updater::SignList(list, *key);
    if (!manifestSignature || !listSignature) return "the key file holds no signing key";
    signatures.manifestSignature = *manifestSignature;
    signatures.listSignature = *listSignature;
  }

  // The stored files go beside their targets first: a failure leaves the
  // served folder as it was.
  const bool folderIsNew = GetFileAttributesW(productFolder.c_str()) == INVALID_FILE_ATTRIBUTES;
  CreateFolders(productFolder);
  for (const StoredFile& file : stored) {
    // Read again: a release file changed since it was signed is not served.
    const std::optional<std::string> bytes = StoredBytesOf(file.source);
    std::string problem;
    if (!bytes || updater::Sha256(*bytes) != file.digest)
      problem = "a release file changed while it was published: " + toolkit::WideToUtf8(file.source);
    else if (!base::WriteWholeFile(StagedPath(file.target), *bytes))
      problem = "cannot write " + toolkit::WideToUtf8(file.target);
    if (!problem.empty()) {
      DeleteStaged(stored);
      if (folderIsNew) RemoveDirectoryW(productFolder.c_str());  // only when left empty
      return problem;
    }
  }
  for (const StoredFile& file : stored) {
    if (!MoveFileExW(StagedPath(file.target).c_str(), file.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DeleteStaged(stored);
      return "cannot write " + toolkit::WideToUtf8(file.target);
    }
  }
  // The manifest and signatures next, the list last: an updater that reads
  // the new list finds everything it names already in place.
  const struct {
    std::wstring path;
    const std::string& bytes;
  } besideList[] = {
      {manifestPath, signatures.manifest},
      {manifestPath + signatureSuffix, signatures.manifestSignature},
      {listPath + signatureSuffix, signatures.listSignature},
  };
  for (const auto& file : besideList) {
    if (!signing) {
      DeleteFileW(file.path.c_str());  // signatures of an earlier list would only mislead
    } else if (!base::WriteWholeFile(file.path, file.bytes)) {
      return "cannot write " + toolkit::WideToUtf8(file.path);
    }
  }
  if (!base::WriteWholeFile(listPath, list)) return "cannot write " + toolkit::WideToUtf8(listPath);
  return {};
}

}  // namespace publisher
