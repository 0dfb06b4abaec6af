#include "layout.h"

namespace browser {

MainLayout LayOut(int w, int h, bool probePanelVisible, bool findBarVisible) {
  MainLayout l;
  const int panelHeight = probePanelVisible ? kProbePanelHeight : 0;
  const int findHeight = findBarVisible ? kFindBarHeight : 0;
  // The browser area covers the header strip's last two rows.
  const int browserTop = kHeaderStripHeight - 2;
  const int browserHeight = h - browserTop - panelHeight - findHeight - 28;
  l.browserArea = {2, browserTop, w - 4, browserHeight};
  l.findBar = {2, browserTop + browserHeight + 1, w - 4, findHeight};
  l.probePanel = {2, l.findBar.y + findHeight, w - 4, panelHeight};
  l.outerHtmlFieldWidth = l.probePanel.width - kOuterHtmlFieldLeft - 30;
  l.frameFieldWidth = l.probePanel.width - kFrameFieldLeft - 30;
  l.panelCloseLeft = l.probePanel.width - 27;
  l.headerStrip = {0, 0, w, kHeaderStripHeight};
  l.avatar = {10, 10, 44, 44};
  l.borderTop = {1, 0, w - 2, 1};
  l.borderLeft = {0, 0, 1, h};
  l.borderRight = {w - 1, 0, 1, h};
  l.borderBottom = {1, h - 1, w - 2, 1};
  l.statusBar = {1, h - kStatusBarHeight, w - 2, kStatusBarHeight};
  l.cornerGrip = {w - 17, h - 17, 16, 16};
  l.menuLeft = w - 154;
  l.minimizeLeft = w - 113;
  l.maximizeLeft = w - 77;
  l.closeLeft = w - 44;
  return l;
}

}  // namespace browser
