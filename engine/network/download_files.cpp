/*
 * Follows each download by its id from start to end, then moves its staged file into the downloads
 * folder or deletes it. Begin records an entry in pending_; when the program is asked, its answer
 * (Decided) and the browser's end report (Progress) may come in either order, and the later one
 * calls Finish. Finish takes the entry out, so a download ends only once, and leaves placing a
 * completed file to PutInPlace.
 */
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "engine/network/download_files.h"

#include "engine/support/file_names.h"
#include "engine/support/text_utf.h"

namespace engine {

namespace {

std::string UserDownloadsFolder() {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &path))) folder = WideToUtf8(path);
  // The shell wants this buffer freed whether the call succeeded or not; freeing null does
  // nothing.
  CoTaskMemFree(path);
  return folder;
}

// Makes the folder and those above it; true when it is there.
bool MakeFolder(const std::string& folder) {
  const std::wstring wide = Utf8ToWide(folder);
  const int made = SHCreateDirectoryExW(nullptr, wide.c_str(), nullptr);
  return made == ERROR_SUCCESS || made == ERROR_ALREADY_EXISTS || made == ERROR_FILE_EXISTS;
}

}  // namespace

void DownloadFiles::Begin(const std::string& guid, std::uint32_t view, std::string url, std::string suggestedName,
                          bool asking) {
  pending_[guid] = Pending{view, std::move(url), SafeFileName(suggestedName), false, asking, {}};
}

std::optional<DownloadFiles::Ended> DownloadFiles::Decided(const std::string& guid, bool allowed) {
  const auto it = pending_.find(guid);
  if (it == pending_.end()) return std::nullopt;
  it->second.asking = false;
  // A refusal that comes before the browser's end report only marks the entry, which stays until
  // Progress lets Finish delete the staged file.
  it->second.refused = !allowed;
  const std::string ended = it->second.endedState;
  if (ended.empty()) return std::nullopt;  // the browser's news comes later
  return Finish(guid, ended);
}

std::optional<DownloadFiles::Ended> DownloadFiles::Progress(const std::string& guid, const std::string& state) {
  if (state != "completed" && state != "canceled") return std::nullopt;
  const auto it = pending_.find(guid);
  if (it == pending_.end()) return std::nullopt;
  if (it->second.asking) {
    // Nothing reaches a folder, nor the program, before it has answered.
    it->second.endedState = state;
    return std::nullopt;
  }
  return Finish(guid, state);
}

std::optional<DownloadFiles::Ended> DownloadFiles::Finish(const std::string& guid, const std::string& state) {
  auto entry = pending_.extract(guid);
  if (entry.empty()) return std::nullopt;
  const Pending& download = entry.mapped();
  if (download.refused) {
    DeleteFileW(Utf8ToWide(staging_ + "\\" + guid).c_str());
    return std::nullopt;
  }
  Ended ended{download.view, download.url, {}};
  // A canceled download is still reported to the caller, with its path left empty.
  if (state == "completed") ended.path = PutInPlace(guid, download.name);
  return ended;
}

std::string DownloadFiles::PutInPlace(const std::string& guid, const std::string& name) const {
  const std::string folder = folder_.empty() ? UserDownloadsFolder() : folder_;
  const std::wstring staged = Utf8ToWide(staging_ + "\\" + guid);
  if (folder.empty() || !MakeFolder(folder)) {
    DeleteFileW(staged.c_str());
    return {};
  }
  // A file of that name is never replaced: the next free numbered name is
  // taken, as browsers do.
  for (int n = 0; n < 10000; ++n) {
    const std::string path = folder + "\\" + NumberedFileName(name, n);
    // Without a replace flag the move fails when the name is taken; the copy flag lets it cross to
    // another drive.
    if (MoveFileExW(staged.c_str(), Utf8ToWide(path).c_str(), MOVEFILE_COPY_ALLOWED)) return path;
    const DWORD error = GetLastError();
    // Only a taken name is worth trying the next number; another error, such as denied access,
    // ends the search.
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
  }
  DeleteFileW(staged.c_str());
  return {};
}

}  // namespace engine
