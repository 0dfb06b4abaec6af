// The update check: fetches the update list from the first server that
// gives a genuine one, reads it and lists the files that need an update.
#include <atomic>
#include <memory>
#include <string_view>
#include <thread>

#include "base/ascii_text.h"
#include "base/exception_barrier.h"
#include "cipher.h"
#include "file_manifest.h"
#include "internet.h"
#include "pinyin.h"
#include "product.h"
#include "signature_text.h"
#include "updater.h"
#include "vouched_list.h"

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

// With a key set, a list counts only when a signed manifest of this product,
// no older than the last one accepted, names its exact bytes as served:
// anyone answering in a server's place can write the check text. The same
// manifest then vouches for every file the run places.
std::optional<FileManifest> FetchVouchedManifest(const std::string& listAddress, std::string_view servedList,
                                                 std::string_view listKey, std::string_view productDir,
                                                 uint64_t lastSerial) {
  const std::string address = listAddress + std::string(kManifestSuffix);
  const std::string manifest = FetchUrl(address, kMaxListBytes);
  if (manifest.empty()) return std::nullopt;
  const std::string signature = FetchUrl(address + std::string(kSignatureSuffix), kMaxSignatureFileBytes);
  return VouchedManifest(servedList, manifest, signature, listKey, productDir, lastSerial);
}

constexpr DWORD kTimedMessageMs = 3000;

// Only the message box: the updater's own window shares its thread.
BOOL CALLBACK CloseMessageBoxOfThread(HWND window, LPARAM) {
  wchar_t className[16] = {};
  if (GetClassNameW(window, className, 16) && std::wstring_view(className) == L"#32770")
    PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

std::string Updater::ServerAddress(int index) const {
  return settings_.Read(setting::kServers[index], EncipherText(kDefaultServers[index]));
}

void Updater::StartUpdateCheck() {
  std::thread([this] { base::CatchAllVoid("the update check", [this] { RunUpdateCheck(); }); }).detach();
}

void Updater::PostHint(std::string text) {
  window_.PostToWindowThread([this, text = std::move(text)] { ShowHint(text); });
}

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
    EnumThreadWindows(thread, CloseMessageBoxOfThread, 0);
  }).detach();
  show(GetActiveWindow(), spaced.c_str(), "提示", 0x1040, 0, kTimedMessageMs);
  *shown = false;
}

// The worker: only the network and the files. What it finds goes to the
// window thread, which shows it and decides how the program goes on.
void Updater::RunUpdateCheck() {
  static const char* const kConnecting[3] = {"正在连接服务器①。。。", "正在连接服务器②。。。", "正在连接服务器③。。。"};
  auto found = std::make_shared<CheckResult>();
  found->productDir = PinyinInitials(softwareName_);
  const std::string listKey = settings_.Read(setting::kListKey, "");
  const uint64_t lastSerial = ReadDecimal(settings_.Read(setting::kLastSerial, "")).value_or(0);
  for (int server = 0; server < 3 && !found->genuine; ++server) {
    if (server > 0) Sleep(1000);
    PostHint(kConnecting[server]);
    found->server = ServerAddress(server);
    const std::string address = found->server + found->productDir + "/" + std::string(kUpdateListName);
    const std::string served = FetchUrl(address, kMaxListBytes);
    found->list = AsText(served);
    found->genuine = IsGenuineList(found->list);
    if (found->genuine && !listKey.empty()) {
      found->manifest = FetchVouchedManifest(address, served, listKey, found->productDir, lastSerial);
      found->genuine = found->manifest.has_value();
    }
  }
  if (!found->genuine) {
    Sleep(1000);
  } else {
    found->header = ReadListHeader(found->list);
    if (!found->header.UpdatesSwitchedOff())
      found->plan =
          BuildUpdatePlan(found->list, found->header, found->server, found->productDir, runDirectory_, &LastWriteTime);
  }
  window_.PostToWindowThread([this, found] { ShowCheckResult(*found); });
}

void Updater::ShowCheckResult(const CheckResult& found) {
  if (!found.genuine) {
    ShowHint("服务器连接失败！");
    TimedMessage(hint_.Text());
    EndProgram();
  }
  ShowHint("服务器连接成功！");
  productDir_ = found.productDir;
  downloadServer_ = found.server;
  vouched_ = found.manifest;
  if (vouched_ && vouched_->serial > ReadDecimal(settings_.Read(setting::kLastSerial, "")).value_or(0))
    settings_.Write(setting::kLastSerial, EncipherText(std::to_string(vouched_->serial)));
  if (found.header.UpdatesSwitchedOff()) {
    ShowHint(" 自动更新功能已关闭！");
    toolkit::WaitProcessingMessages(2000);
    EndProgram();
  }
  announcement_ = found.header.Announcement();
  if (!announcement_.empty()) announcementBox_.SetText(announcement_);
  if (!found.header.manualDownload.empty()) {
    fullPackageLink_.SetVisible(true);
    manualDownloadButton_.SetEnabled(true);
    settings_.Write(setting::kManualDownload, EncipherText(base::Trimmed(found.header.manualDownload, " ")));
  }

  plan_ = found.plan;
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
    picture_.SetPicture(pictures_.announcement.Get());
    group_.SetText("更新公告");
    announcementBox_.SetVisible(true);
  }
  ShowHint(" 共 " + std::to_string(plan_.entries.size()) + " 个文件需要更新！");
  stage_ = Stage::Ready;
  updateButton_.SetEnabled(true);
  window_.SetVisible(true);
  timer_.Start(1000);
}

}  // namespace updater
