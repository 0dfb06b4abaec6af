// The page's zoom: kept per site as browsers keep it, shown beside the
// status line while it is not 100 %.
#include <windows.h>

#include "browser/main_window.h"
#include "browser/page_texts.h"
#include "browser/zoom_levels.h"

namespace browser {

void MainWindow::SetZoom(int percent) {
  zoomPercent_ = percent;
  if (percent == kNormalZoom)
    zoomBySite_.erase(zoomSite_);
  else
    zoomBySite_[zoomSite_] = percent;
  view_.SetZoomFactor(static_cast<float>(ZoomFactor()));
  zoomLabel_.SetText(ZoomText(percent));
  zoomLabel_.SetVisible(percent != kNormalZoom);
}

void MainWindow::FollowSiteZoom() {
  const std::string site = ZoomSiteOf(browser_.GetUrl());
  if (site == zoomSite_) return;
  zoomSite_ = site;
  const auto kept = zoomBySite_.find(site);
  const int percent = kept == zoomBySite_.end() ? kNormalZoom : kept->second;
  if (percent != zoomPercent_) SetZoom(percent);
}

}  // namespace browser
