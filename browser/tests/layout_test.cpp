// The main window's layout rules for several sizes, with the probe panel
// shown and hidden.
#include <gtest/gtest.h>

#include "browser/layout.h"

namespace browser {
namespace {

TEST(Layout, TheFindBarTakesItsRowsFromTheBrowserArea) {
  const struct {
    int w, h;
    bool panel;
    Box browser, findBar, panelBox;
  } cases[] = {
      {933, 627, false, {2, 73, 929, 496}, {2, 570, 929, 30}, {2, 600, 929, 0}},
      {933, 627, true, {2, 73, 929, 441}, {2, 515, 929, 30}, {2, 545, 929, 55}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.panel ? " panel" : ""));
    const MainLayout l = LayOut(c.w, c.h, c.panel, true);
    EXPECT_EQ(l.browserArea, c.browser);
    EXPECT_EQ(l.findBar, c.findBar);
    EXPECT_EQ(l.probePanel, c.panelBox);
    EXPECT_EQ(LayOut(c.w, c.h, c.panel, false).findBar.height, 0);
  }
}

TEST(Layout, SizesAndPanel) {
  const struct {
    int w, h;
    bool panel;
    Box browser;
    Box panelBox;
  } cases[] = {
      {933, 627, false, {2, 73, 929, 526}, {2, 600, 929, 0}},
      {933, 627, true, {2, 73, 929, 471}, {2, 545, 929, 55}},
      {1280, 1024, false, {2, 73, 1276, 923}, {2, 997, 1276, 0}},
      {1280, 1024, true, {2, 73, 1276, 868}, {2, 942, 1276, 55}},
      {640, 480, true, {2, 73, 636, 324}, {2, 398, 636, 55}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.panel ? " panel" : ""));
    const MainLayout l = LayOut(c.w, c.h, c.panel);
    EXPECT_EQ(l.browserArea, c.browser);
    EXPECT_EQ(l.probePanel, c.panelBox);
    // The browser area ends 28 rows (panel aside) above the bottom; the
    // status bar takes the last 26.
    EXPECT_EQ(l.browserArea.y + l.browserArea.height + (c.panel ? 55 : 0), c.h - 28);
    EXPECT_EQ(l.statusBar, (Box{1, c.h - 26, c.w - 2, 26}));
    EXPECT_EQ(l.headerStrip, (Box{0, 0, c.w, 75}));
    EXPECT_EQ(l.avatar, (Box{10, 10, 44, 44}));
    EXPECT_EQ(l.borderTop, (Box{1, 0, c.w - 2, 1}));
    EXPECT_EQ(l.borderLeft, (Box{0, 0, 1, c.h}));
    EXPECT_EQ(l.borderRight, (Box{c.w - 1, 0, 1, c.h}));
    EXPECT_EQ(l.borderBottom, (Box{1, c.h - 1, c.w - 2, 1}));
    EXPECT_EQ(l.cornerGrip.x, c.w - 17);
    EXPECT_EQ(l.cornerGrip.y, c.h - 17);
    EXPECT_EQ(l.menuLeft, c.w - 154);
    EXPECT_EQ(l.minimizeLeft, c.w - 113);
    EXPECT_EQ(l.maximizeLeft, c.w - 77);
    EXPECT_EQ(l.closeLeft, c.w - 44);
    EXPECT_EQ(l.outerHtmlFieldWidth, c.w - 4 - 293 - 30);
    EXPECT_EQ(l.frameFieldWidth, c.w - 4 - 334 - 30);
    EXPECT_EQ(l.panelCloseLeft, c.w - 4 - 27);
  }
}

Box Doubled(const Box& b) { return {2 * b.x, 2 * b.y, 2 * b.width, 2 * b.height}; }

// At 200 % (192 DPI) a window twice the size lays out exactly as twice the
// 96-DPI layout: every rule scales, none is left at its 96-DPI size.
TEST(Layout, AtTwiceTheDpiEveryRuleIsTwiceItsSize) {
  for (const bool panel : {false, true})
    for (const bool find : {false, true}) {
      SCOPED_TRACE(std::string(panel ? "panel " : "") + (find ? "find" : ""));
      const MainLayout one = LayOut(933, 627, panel, find);
      const MainLayout two = LayOut(2 * 933, 2 * 627, panel, find, DpiScale{192});
      for (auto part :
           {&MainLayout::headerStrip, &MainLayout::avatar, &MainLayout::browserArea, &MainLayout::probePanel,
            &MainLayout::findBar, &MainLayout::borderTop, &MainLayout::borderLeft, &MainLayout::borderRight,
            &MainLayout::borderBottom, &MainLayout::statusBar, &MainLayout::cornerGrip})
        EXPECT_EQ(two.*part, Doubled(one.*part));
      for (auto left :
           {&MainLayout::outerHtmlFieldWidth, &MainLayout::frameFieldWidth, &MainLayout::panelCloseLeft,
            &MainLayout::menuLeft, &MainLayout::minimizeLeft, &MainLayout::maximizeLeft, &MainLayout::closeLeft})
        EXPECT_EQ(two.*left, 2 * (one.*left));
    }
}

// At 125 % and 150 % the rows still stack without gaps or overlaps: the
// browser area, the find bar and the probe panel fill what the header strip
// and the status bar leave.
TEST(Layout, AtFractionalScalesTheRowsStillTile) {
  for (const int dpi : {120, 144}) {
    const DpiScale s{dpi};
    const int w = s(933), h = s(627);
    const MainLayout l = LayOut(w, h, true, true, s);
    SCOPED_TRACE(dpi);
    EXPECT_EQ(l.headerStrip.height, s(75));
    EXPECT_EQ(l.browserArea.y, s(73));
    EXPECT_EQ(l.findBar.y, l.browserArea.y + l.browserArea.height + s(1));
    EXPECT_EQ(l.probePanel.y, l.findBar.y + l.findBar.height);
    EXPECT_EQ(l.probePanel.y + l.probePanel.height, h - s(28) + s(1));
    EXPECT_EQ(l.probePanel.height, s(55));
    EXPECT_EQ(l.statusBar.y + l.statusBar.height, h);
    EXPECT_EQ(l.browserArea.x, s(2));
    EXPECT_EQ(l.browserArea.x + l.browserArea.width, w - s(2));
    EXPECT_EQ(l.closeLeft, w - s(44));
  }
}

}  // namespace
}  // namespace browser
