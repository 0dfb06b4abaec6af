// The page's downloads: each is asked about before anything is saved, goes
// where the user chooses, and its news shows in the status line. A page may
// start only a few downloads without the user's click (DownloadGate).
//
// The engine puts every finished download into a staging folder of the
// program's own; only a download the user said yes to is moved from there
// to the place chosen. A file that arrives while its prompt is still open
// waits there for the answer, and one nobody said yes to is deleted.
#include <windows.h>

#include <cwchar>

#include "browser/download_facts.h"
#include "browser/download_prompt.h"
#include "browser/main_window.h"
#include "toolkit/codepage.h"
#include "toolkit/save_file_dialog.h"
#include "webview/text_conversions.h"

namespace browser {
namespace {

bool IsInside(const std::wstring& path, const std::wstring& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path[folder.size()] == L'\\' &&
         _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) == 0;
}

std::string Text(const std::wstring& wide) { return toolkit::WideToText(wide); }

}  // namespace

int WKE_CALL DownloadRoutine(wkeWebView, void* userValue, const char* url) {
  return static_cast<MainWindow*>(userValue)->OnDownload(url ? url : "") ? 1 : 0;
}

void WKE_CALL DownloadSavedRoutine(wkeWebView, void* userValue, const char* url, const wchar_t* path) {
  static_cast<MainWindow*>(userValue)->OnDownloadSaved(url ? url : "", path);
}

void MainWindow::WatchDownloads() {
  const std::string localStorage = runDirectory_ + "\\LocalStorage";
  const std::string staging = localStorage + "\\downloading";
  CreateDirectoryW(toolkit::TextToWide(localStorage).c_str(), nullptr);
  CreateDirectoryW(toolkit::TextToWide(staging).c_str(), nullptr);
  downloadStaging_ = toolkit::TextToWide(staging);
  webview::WebViewHost::SetDownloadFolder(staging);
  view_.OnDownload(&DownloadRoutine, this);
  view_.OnDownloadSaved(&DownloadSavedRoutine, this);
}

bool MainWindow::OnDownload(const std::string& url) {
  const std::string nameUtf8 = DownloadFileName(url);
  const std::string name = webview::Utf8ToText(nameUtf8.c_str());
  // Noted before any engine call: each call first hands out the events
  // queued so far, and this download's file may be among them.
  const std::uint64_t id = ++lastDownloadId_;
  downloads_.push_back({id, url, name, false, {}, {}});
  const auto forget = [this, id] {
    const auto download = FindDownload(id);
    if (download == downloads_.end()) return;
    if (!download->arrivedPath.empty()) DeleteFileW(download->arrivedPath.c_str());
    downloads_.erase(download);
  };

  const std::string pageUrl = view_.GetUrlRaw();
  if (downloadGate_.Judge(pageUrl, downloadPromptOpen_) == DownloadGate::Verdict::Refuse) {
    forget();
    ShowDownloadNote("已阻止下载：此网页未经您点击就要下载多个文件（" + name + "）");
    return false;
  }
  DownloadQuestion question;
  question.fileName = name;
  if (const auto size = DataUrlSize(url)) question.size = SizeText(*size);
  // A data: or blob: address has no site of its own: it is the page's.
  question.site = SiteOf(url);
  if (question.site.empty()) question.site = SiteOf(pageUrl);
  if (question.site.empty()) question.site = "（未知）";
  question.programOrScript = IsProgramOrScript(nameUtf8);

  std::optional<std::wstring> target;
  // While the question is open the user cannot click in the page: a
  // download the page starts meanwhile is its own (see DownloadGate).
  downloadPromptOpen_ = true;
  {
    DownloadPrompt prompt;
    if (prompt.Ask(window_.Handle(), question))
      target = toolkit::ChooseSaveFile(window_.Handle(), L"保存下载的文件", toolkit::Utf8ToWide(nameUtf8),
                                       toolkit::UserDownloadsFolder());
  }
  downloadPromptOpen_ = false;

  const auto download = FindDownload(id);
  if (download == downloads_.end()) {
    // The engine gave up on it while the question was open.
    ShowDownloadNote("下载失败：" + name);
    return false;
  }
  if (!target) {
    forget();
    ShowDownloadNote("已取消下载：" + name);
    return false;
  }
  download->chosen = true;
  download->target = *target;
  ShowDownloadNote("正在下载：" + name + "…");
  if (!download->arrivedPath.empty()) {
    const Download arrived = *download;
    downloads_.erase(download);
    PlaceDownload(arrived, arrived.arrivedPath);
  }
  return true;
}

void MainWindow::OnDownloadSaved(const std::string& url, const wchar_t* path) {
  const auto download = FindDownload(url);
  if (download == downloads_.end()) {
    // Nobody said yes to this file: it goes.
    if (path && IsInside(path, downloadStaging_)) DeleteFileW(path);
    return;
  }
  if (!path) {
    ShowDownloadNote("下载失败：" + download->name);
    downloads_.erase(download);
    return;
  }
  if (!download->chosen) {
    download->arrivedPath = path;
    return;
  }
  const Download done = *download;
  downloads_.erase(download);
  PlaceDownload(done, path);
}

std::list<MainWindow::Download>::iterator MainWindow::FindDownload(const std::string& url) {
  for (auto it = downloads_.begin(); it != downloads_.end(); ++it)
    if (it->url == url && it->arrivedPath.empty()) return it;
  return downloads_.end();
}

std::list<MainWindow::Download>::iterator MainWindow::FindDownload(std::uint64_t id) {
  for (auto it = downloads_.begin(); it != downloads_.end(); ++it)
    if (it->id == id) return it;
  return downloads_.end();
}

void MainWindow::PlaceDownload(const Download& download, const std::wstring& stagedPath) {
  // The save dialog has already asked whether an existing file may go.
  if (!MoveFileExW(stagedPath.c_str(), download.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    // Kept where it is rather than lost: the status line says where.
    ShowDownloadNote("无法保存到 " + Text(download.target) + "，文件留在 " + Text(stagedPath));
    return;
  }
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  std::string size;
  if (GetFileAttributesExW(download.target.c_str(), GetFileExInfoStandard, &attributes))
    size =
        "（" + SizeText((static_cast<std::uint64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow) + "）";
  ShowDownloadNote("已下载：" + Text(download.target) + size);
}

void MainWindow::ShowDownloadNote(const std::string& note) {
  downloadNote_ = note;
  downloadNotePage_ = view_.GetUrlRaw();
  statusBar_.SetText(" " + note);
}

}  // namespace browser
