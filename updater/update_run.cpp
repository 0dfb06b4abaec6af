// The update run: downloads each planned file beside its target, restores
// its byte order, checks it and only then puts it in place in one step.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cmath>
#include <cstdio>

#include <algorithm>
#include <array>
#include <optional>

#include "base/ascii_text.h"
#include "base/win_handles.h"
#include "byte_restore.h"
#include "cipher.h"
#include "product.h"
#include "sha256.h"
#include "side_services.h"
#include "toolkit/clipboard.h"
#include "updater.h"

namespace updater {
namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Creates `directory` (ending with "\") and every missing parent, level by
// level; a drive ("C:\") is never created.
void CreateDirectories(const std::string& directory) {
  for (size_t at = directory.find('\\'); at != std::string::npos; at = directory.find('\\', at + 1)) {
    const std::string level = directory.substr(0, at);
    if (level.empty() || level.back() == ':' || Exists(level)) continue;
    CreateDirectoryA(level.c_str(), nullptr);
  }
}

// True when the file cannot be opened for writing with all sharing denied.
bool IsHeldByAnotherProgram(const std::string& path) {
  const base::UniqueHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !file;
}

bool ReadAt(HANDLE file, int64_t offset, char* bytes, DWORD size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD read = 0;
  return ReadFile(file, bytes, size, &read, &at) && read == size;
}

bool WriteAt(HANDLE file, int64_t offset, const char* bytes, DWORD size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  DWORD written = 0;
  return WriteFile(file, bytes, size, &written, &at) && written == size;
}

// Restores the stored byte order of a downloaded file where it lies: only
// its two end groups move, so a file of any size needs two small buffers
// (the whole file in memory ended a 32-bit updater at a file of 1.5 GB).
// The file's size, flushed to the disk; nothing when it cannot be read or
// written.
std::optional<int64_t> RestoreInPlace(const std::string& path) {
  base::UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.Get(), &size)) return std::nullopt;
  constexpr DWORD n = kStoredGroupSize;
  if (size.QuadPart >= 2 * int64_t{n}) {
    std::array<char, n> head, tail;
    const int64_t tailAt = size.QuadPart - n;
    if (!ReadAt(file.Get(), 0, head.data(), n) || !ReadAt(file.Get(), tailAt, tail.data(), n)) return std::nullopt;
    RestoreEndGroups(head.data(), tail.data());
    if (!WriteAt(file.Get(), 0, head.data(), n) || !WriteAt(file.Get(), tailAt, tail.data(), n)) return std::nullopt;
  }
  if (!FlushFileBuffers(file.Get())) return std::nullopt;
  return size.QuadPart;
}

// What a refused row shows: failed, and why when a signed manifest refused it.
constexpr std::string_view kFailedText = "下载失败";
constexpr std::string_view kWrongSizeText = "下载失败：大小不符";
constexpr std::string_view kWrongDigestText = "下载失败：校验不符";
constexpr std::string_view kNotVouchedText = "下载失败：未签名";

// Why a downloaded file, still in its stored form (as served), is not the
// one the signed manifest vouches for; empty when it is.
std::string_view VouchRefusal(const std::string& tmpPath, const VouchedFile& vouched) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(tmpPath.c_str(), GetFileExInfoStandard, &data)) return kFailedText;
  const int64_t size = static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  if (size != vouched.size) return kWrongSizeText;
  const std::optional<std::string> digest = Sha256OfFile(tmpPath);
  if (!digest) return kFailedText;
  if (*digest != vouched.digest) return kWrongDigestText;
  return {};
}

// Why a finished transfer's file is not to be placed; empty when it is, and
// then its stored byte order is restored. Decided on the transfer's
// completion, not on a size above zero: a listed empty file is complete
// with no bytes at all.
std::string_view CheckDownloaded(TransferOutcome outcome, const std::string& tmpPath, int64_t listedSize,
                                 const VouchedFile* vouched) {
  if (outcome == TransferOutcome::kLongerThanLimit) return kWrongSizeText;
  if (outcome != TransferOutcome::kComplete) return kFailedText;
  if (vouched) {
    if (const std::string_view refusal = VouchRefusal(tmpPath, *vouched); !refusal.empty()) return refusal;
  }
  const std::optional<int64_t> size = RestoreInPlace(tmpPath);
  if (!size || *size < listedSize) return kFailedText;
  return {};
}

}  // namespace

bool ApplyListedTime(const std::string& path, int64_t utcFileTime) {
  if (!Exists(path)) return false;
  char shortPath[260];
  const DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  const std::string openPath = length > 0 && length < sizeof shortPath ? std::string(shortPath, length) : path;
  base::UniqueHandle file(CreateFileA(openPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(utcFileTime));
  time.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(utcFileTime) >> 32);
  const bool set = SetFileTime(file.Get(), &time, &time, &time) != FALSE;
  file.Reset();
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return set;
}

void Updater::UpdateRun() {
  if (stage_ != Stage::Ready || runStarted_) return;  // at most one run, never before a plan
  runStarted_ = true;
  runInProgress_ = true;
  toolkit::WaitProcessingMessages(1000);
  startCountdown_ = -1;
  timer_.Stop();
  updateButton_.SetEnabled(false);
  updateButton_.SetText("正 在 更 新");
  group_.SetText("更新列表");
  announcementBox_.Move({500, 500, announcementBox_.Bounds().width, announcementBox_.Bounds().height});
  announcementBox_.SetVisible(false);
  RedrawWindow(window_.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);

  for (int row = 0; row < static_cast<int>(plan_.entries.size()); ++row) DownloadOne(row);

  if (processesClosed_) SweepTrayIcons();
  RefreshDesktop();
  if (failures_ > 0) {
    ShowHint("共 " + std::to_string(failures_) + " 个文件下载失败");
  } else {
    ShowHint("全部文件更新完毕！");
    settings_.Write(setting::kVersionDigest, plan_.versionDigest);
    settings_.Write(setting::kLatestVersion, plan_.latestVersion);
  }
  runInProgress_ = false;
  timer_.Start(1000);
}

void Updater::RefuseRow(int row, std::string_view reason) {
  files_.SetCell(row, 2, std::string(reason));
  ++failures_;
}

void Updater::DownloadOne(int row) {
  const PlanEntry& entry = plan_.entries[static_cast<size_t>(row)];
  SwitchSidePicture();
  busy_ = true;
  currentRow_ = row;
  const std::string relative = RelativePathFromAddress(entry.downloadAddress, plan_.enciphered);
  // Only a path the list may name: relative below the run directory, or a
  // drive-absolute directory (with ":") as the list allows; never a stream,
  // a device, a network path or a level above (listed_path.h).
  if (!IsSafeListedPath(relative)) {
    RefuseRow(row, kFailedText);
    busy_ = false;
    return;
  }
  const VouchedFile* vouched = nullptr;
  if (vouched_) {
    const auto found = vouched_->files.find(std::string(StoredNameOf(entry.downloadAddress)));
    if (found == vouched_->files.end() || found->second.size != entry.size) {
      RefuseRow(row, kNotVouchedText);
      busy_ = false;
      return;
    }
    vouched = &found->second;
  }
  const TargetPath target = TargetOf(relative, runDirectory_);
  const std::string targetPath = target.directory + target.name;
  const std::string tmpPath = targetPath + ".tmp";
  const bool isSelf = base::EqualNoCase(relative, programFileName_);
  CreateDirectories(target.directory);
  ShowHint("正在下载  " + relative);
  if (Exists(targetPath) && IsHeldByAnotherProgram(targetPath) && !isSelf) {
    CloseRunningCopies(target.name, runDirectory_);
    processesClosed_ = true;
  }

  DeleteFileA(tmpPath.c_str());
  const std::string address = base::Trimmed(entry.downloadAddress, " ");
  const bool started = downloader_->Start(
      address, tmpPath, DownloadTimeouts{},
      [this](DownloadEvent event, int64_t value) {
        // Called on the transfer's thread: shown by the window's.
        window_.PostToWindowThread([this, event, value] { OnDownloadEvent(event, value); });
      },
      vouched ? std::optional<int64_t>(entry.size) : std::nullopt);
  if (started) {
    while (busy_) toolkit::WaitProcessingMessages(20);
  } else {
    busy_ = false;
  }
  toolkit::WaitProcessingMessages(500);

  std::string_view refusal =
      CheckDownloaded(started ? downloader_->Outcome() : TransferOutcome::kFailed, tmpPath, entry.size, vouched);
  if (refusal.empty()) {
    // The checked file goes beside the target first and then replaces it in
    // one step: a failed write never leaves a half-written target.
    const std::string placedPath = isSelf ? targetPath + "t" : targetPath;
    if (MoveFileExA(tmpPath.c_str(), placedPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      ApplyListedTime(placedPath, entry.listedUtcFileTime);
    else
      refusal = kFailedText;
  }
  if (!refusal.empty()) RefuseRow(row, refusal);
  DeleteFileA(tmpPath.c_str());
}

void Updater::OnDownloadEvent(DownloadEvent event, int64_t value) {
  switch (event) {
    case DownloadEvent::SizeKnown:
      currentFileSize_ = static_cast<double>(value);
      singleProgress_.SetPosition(0);
      break;
    case DownloadEvent::Progress: {
      const double done = static_cast<double>(downloader_->BytesReceived());
      const int single = currentFileSize_ > 0 ? static_cast<int>(std::min(100.0, done / currentFileSize_ * 100.0)) : 0;
      const std::string speed = FormatSpeedKb(downloader_->Speed());
      if (!speed.empty()) speed_.SetText(speed);
      singleProgress_.SetPosition(single);
      // Past 100 when more came than was listed; never past what an int holds.
      if (plan_.totalSize > 0)
        totalProgress_.SetPosition(static_cast<int>(std::min(
            1e9, (static_cast<double>(finishedBytes_) + done) / static_cast<double>(plan_.totalSize) * 100.0)));
      files_.SetCell(currentRow_, 2, std::to_string(single) + "%");
      break;
    }
    case DownloadEvent::Finished:
      speed_.SetText("");
      finishedBytes_ += value;
      toolkit::WaitProcessingMessages(500);
      busy_ = false;  // last: the run goes on from here
      break;
    case DownloadEvent::ThreadFailed:
      ShowHint("线程异常结束");
      break;
  }
}

void Updater::OnAutoStartClicked() {
  const bool checked = autoStartBox_.IsChecked();
  const std::string valueName = AutoStartValueName(EncipherText(softwareName_), programFileName_);
  SetAutoStart(checked, valueName, runDirectory_ + "\\" + programFileName_);
  settings_.Write(setting::kAutoStart, checked ? "真" : "假");
}

void Updater::OnManualDownload() {
  std::string address = settings_.Read(setting::kManualDownload, "");
  // The address comes from the update list: only a web address is handed
  // to the shell, never a program path or a file: address.
  if (address.empty() || !IsWebAddress(address)) address = std::string(kDefaultWebAddress);
  toolkit::PutTextOnClipboard(address);
  ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace updater
