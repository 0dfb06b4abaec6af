// Where the main window's controls go for a window size: the rules that run
// whenever the window's size changes. Pure code. The sizes below are for
// 96 DPI; LayOut scales each by the screen's DPI.
#pragma once
#include "browser/dpi_scale.h"

namespace browser {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

inline constexpr int kHeaderStripHeight = 75;
inline constexpr int kProbePanelHeight = 55;
inline constexpr int kStatusBarHeight = 26;
inline constexpr int kFindBarHeight = 30;

struct MainLayout {
  Box headerStrip;
  Box avatar;
  Box browserArea;
  Box probePanel;
  Box findBar;                  // between the browser area and the probe panel; no rows while hidden
  int outerHtmlFieldWidth = 0;  // the probe panel's outer-HTML field
  int frameFieldWidth = 0;      // and its frame-information field
  int panelCloseLeft = 0;
  Box borderTop, borderLeft, borderRight, borderBottom;
  Box statusBar;
  Box cornerGrip;
  int menuLeft = 0, minimizeLeft = 0, maximizeLeft = 0, closeLeft = 0;
};

// The probe panel's fields start at these lefts and end 30 pixels before
// the panel's right edge.
inline constexpr int kOuterHtmlFieldLeft = 293;
inline constexpr int kFrameFieldLeft = 334;

// `width` and `height` are the window's, in the screen's pixels.
MainLayout LayOut(int width, int height, bool probePanelVisible, bool findBarVisible = false, DpiScale s = {});

}  // namespace browser
