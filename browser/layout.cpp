/*
 * Computes the main window's layout from its size alone, from the top down: the browser area takes
 * the height that the rows below it leave, and the find bar and probe panel follow. Field widths
 * and the panel's close button are measured within the panel, not the window.
 */
#include "layout.h"

namespace browser {

MainLayout LayOut(int w, int h, bool probePanelVisible, bool findBarVisible, DpiScale s) {
  MainLayout l;
  const int panelHeight = probePanelVisible ? s(kProbePanelHeight) : 0;
  const int findHeight = findBarVisible ? s(kFindBarHeight) : 0;
  // The browser area covers the header strip's last two rows.
  const int browserTop = s(kHeaderStripHeight - 2);
  // At 96 DPI with h = 600 and only the find bar open: 600 - 73 - 0 - 30 - 28 = 469, so the area
  // ends at 542 and the bar fills 543 to 573.
  const int browserHeight = h - browserTop - panelHeight - findHeight - s(28);
  const int margin = s(2);  // left and right of the rows below the header strip
  l.browserArea = {margin, browserTop, w - 2 * margin, browserHeight};
  l.findBar = {margin, browserTop + browserHeight + s(1), w - 2 * margin, findHeight};
  l.probePanel = {margin, l.findBar.y + findHeight, w - 2 * margin, panelHeight};
  l.outerHtmlFieldWidth = l.probePanel.width - s(kOuterHtmlFieldLeft) - s(30);
  l.frameFieldWidth = l.probePanel.width - s(kFrameFieldLeft) - s(30);
  l.panelCloseLeft = l.probePanel.width - s(27);
  l.headerStrip = {0, 0, w, s(kHeaderStripHeight)};
  l.avatar = s.Of(Box{10, 10, 44, 44});
  const int line = s(1);  // the border's width
  // Top and bottom stop one line short at each end, since the side borders cover the corners.
  l.borderTop = {line, 0, w - 2 * line, line};
  l.borderLeft = {0, 0, line, h};
  l.borderRight = {w - line, 0, line, h};
  l.borderBottom = {line, h - line, w - 2 * line, line};
  l.statusBar = {line, h - s(kStatusBarHeight), w - 2 * line, s(kStatusBarHeight)};
  l.cornerGrip = {w - s(17), h - s(17), s(16), s(16)};
  l.menuLeft = w - s(154);
  l.minimizeLeft = w - s(113);
  l.maximizeLeft = w - s(77);
  l.closeLeft = w - s(44);
  return l;
}

}  // namespace browser
