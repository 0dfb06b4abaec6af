// The loading state: while a page loads the refresh button stops it and the
// status line says so; when the load ends the page's information comes back,
// or the reason it could not be opened.
#include <windows.h>

#include "browser/main_window.h"
#include "browser/page_texts.h"

namespace browser {
namespace {

// The engine announces the end of a load but not its start (a link or a
// script of the page starts one as well), so the window looks at the
// view's load state this often; the look is answered in the process.
constexpr UINT kLoadingLookMs = 100;

}  // namespace

void MainWindow::WatchLoading() {
  loadingWatch_.onTick = [this] {
    // Only a change of the view's state is news: after Esc or the stop
    // button the view may say it loads a while longer, and the button must
    // not turn back into a stop button meanwhile.
    const bool loading = view_.IsLoading();
    if (loading == viewLoading_) return;
    viewLoading_ = loading;
    if (loading == loading_) return;
    ShowLoading(loading);
    // The end's own news (and its reason) may come later; meanwhile the
    // status line no longer says the page is loading.
    if (!loading) ShowPageInfo();
  };
  loadingWatch_.Start(kLoadingLookMs);
}

void MainWindow::BeginNavigation() {
  // The reason of an earlier failure, and a download's news, are no longer news.
  failure_.clear();
  downloadNote_.clear();
  ShowLoading(true);
}

void MainWindow::ShowLoading(bool loading) {
  loading_ = loading;
  refreshButton_.SetPictures(loading ? skin_.stop.Set() : skin_.refresh.Set());
  refreshButton_.SetText(loading ? "停止" : "刷新");
  if (loading) {
    failure_.clear();
    statusBar_.SetText(" 正在打开网页…");
  }
}

void MainWindow::OnRefreshButton() {
  if (loading_) {
    RunCommand(BrowserCommand::Escape);
    return;
  }
  RunCommand(BrowserCommand::Reload);
}

void MainWindow::OnLoadingFinished(int result, const std::string& failedReason) {
  if (result == WKE_LOADING_FAILED)
    failure_ = LoadFailureReason(failedReason);
  else
    failure_.clear();
  ShowLoading(false);
  // A page restored from the history, or loaded again with the same title,
  // brings no title news: the status line follows the page all the same.
  ShowPageInfo();
}

}  // namespace browser
