// The update check: fetches the update list from the first server that
// gives a genuine one, reads it and lists the files that need an update.
#include <atomic>
#include <memory>
#include <thread>

#include "base/ascii_text.h"
#include "cipher.h"
#include "internet.h"
#include "pinyin.h"
#include "product.h"
#include "updater.h"

namespace updater {
namespace {

// The list ends at its first zero byte, as any text does.
std::string AsText(std::string bytes) {
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  return bytes;
}

std::optional<int64_t> LastWriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                              data.ftLastWriteTime.dwLowDateTime);
}

constexpr DWORD kTimedMessageMs = 3000;

BOOL CALLBACK CloseWindowOfThread(HWND window, LPARAM) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

std::string Updater::ServerAddress(int index) const {
  return settings_.Read(setting::kServers[index], EncipherText(kDefaultServers[index]));
}

void Updater::StartUpdateCheck() { std::thread(&Updater::RunUpdateCheck, this).detach(); }

void Updater::TimedMessage(const std::string& text) {
  using MessageBoxTimeoutFn = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT, WORD, DWORD);
  const auto show = reinterpret_cast<MessageBoxTimeoutFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "MessageBoxTimeoutA")));
  const std::string spaced = " " + text + " ";
  if (!show) return;
  // Some systems ignore the time-out; the box must not keep the program
  // waiting for a user who is not there, so it is closed from outside then.
  const DWORD thread = GetCurrentThreadId();
  auto shown = std::make_shared<std::atomic<bool>>(true);
  std::thread([thread, shown] {
    Sleep(kTimedMessageMs + 500);
    if (!*shown) return;
    EnumThreadWindows(thread, CloseWindowOfThread, 0);
  }).detach();
  show(GetActiveWindow(), spaced.c_str(), "提示", 0x1040, 0, kTimedMessageMs);
  *shown = false;
}

void Updater::RunUpdateCheck() {
  productDir_ = PinyinInitials(softwareName_);
  static const char* const kConnecting[3] = {"正在连接服务器①。。。", "正在连接服务器②。。。", "正在连接服务器③。。。"};
  std::string list;
  for (int server = 0; server < 3; ++server) {
    if (server > 0) toolkit::WaitProcessingMessages(1000);
    ShowHint(kConnecting[server]);
    downloadServer_ = ServerAddress(server);
    list = AsText(FetchUrl(downloadServer_ + productDir_ + "/" + std::string(kUpdateListName)));
    if (IsGenuineList(list)) break;
  }
  if (!IsGenuineList(list)) {
    toolkit::WaitProcessingMessages(1000);
    ShowHint("服务器连接失败！");
    TimedMessage(hint_.Text());
    EndProgram();
  }
  ShowHint("服务器连接成功！");

  const ListHeader header = ReadListHeader(list);
  if (header.UpdatesSwitchedOff()) {
    ShowHint(" 自动更新功能已关闭！");
    toolkit::WaitProcessingMessages(2000);
    EndProgram();
  }
  announcement_ = header.Announcement();
  if (!announcement_.empty()) announcementBox_.SetText(announcement_);
  if (!header.manualDownload.empty()) {
    fullPackageLink_.SetVisible(true);
    manualDownloadButton_.SetEnabled(true);
    settings_.Write(setting::kManualDownload, EncipherText(base::Trimmed(header.manualDownload, " ")));
  }

  plan_ = BuildUpdatePlan(list, header, downloadServer_, productDir_, runDirectory_, &LastWriteTime);
  startCountdown_ = plan_.startCountdown;
  endCountdown_ = plan_.endCountdown;
  if (!plan_.entries.empty()) {
    ShowPlan();
    return;
  }
  settings_.Write(setting::kVersionDigest, plan_.versionDigest);
  settings_.Write(setting::kLatestVersion, plan_.latestVersion);
  ShowHint(" 已经是最新版本！");
  toolkit::WaitProcessingMessages(2000);
  if (!hiddenStart_) FinishAndStartAfterUpdate();
  EndProgram();
}

void Updater::ShowPlan() {
  for (const PlanEntry& entry : plan_.entries) files_.AddRow({entry.name, FormatSizeKb(entry.size), "等待中"});
  if (!announcement_.empty()) {
    const toolkit::Rect list = files_.Bounds();
    announcementBox_.Move({list.x, list.y, list.width + 1, 186});
    picture_.SetPicture(pictures_.announcement.get());
    group_.SetText("更新公告");
    announcementBox_.SetVisible(true);
  }
  ShowHint(" 共 " + std::to_string(plan_.entries.size()) + " 个文件需要更新！");
  // The hand-over: the window thread reads the plan only from here on.
  window_.RunOnWindowThread([this] { stage_ = Stage::Ready; });
  updateButton_.SetEnabled(true);
  window_.SetVisible(true);
  timer_.Start(1000);
}

}  // namespace updater
