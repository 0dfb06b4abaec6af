// The main window read from outside: its layout for several sizes with the
// probe panel shown and hidden, maximizing by double-clicks on the header
// strip, the menu's place, and the about window as a modal dialog.
#include <gtest/gtest.h>

#include "browser/dpi_scale.h"
#include "browser_harness.h"
#include "tools/window-poke/poke.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;

// Takes a place as corner and size, while RECT stores its right and bottom edges just past the
// last pixel: {50, 50, 983, 677} matches 50, 50, 933, 627.
bool SameRect(const RECT& r, int x, int y, int w, int h) {
  return r.left == x && r.top == y && r.right - r.left == w && r.bottom - r.top == h;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

// The screen's DPI as Wine tells programs that start while it is set (as
// Windows' display scale would): the value under HKCU, put back at once
// when the program has read it.
class ScreenDpi {
 public:
  // Remembers the present value, then writes the test's one. It works for programs that read the
  // value while this object lives, so the browser must be started and up before the object goes.
  explicit ScreenDpi(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                    nullptr);
    DWORD size = sizeof before_;
    // had_ keeps "no value there" apart from a stored number, because the destructor must delete
    // in the first case and write back in the second.
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&before_), &size) ==
           ERROR_SUCCESS;
    // Written after the old value is in before_. The other way round, the test's own DPI would be
    // remembered and then left behind in the registry.
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  // A copy would restore the value and close key_ a second time.
  ScreenDpi(const ScreenDpi&) = delete;
  ScreenDpi& operator=(const ScreenDpi&) = delete;
  ~ScreenDpi() {
    if (had_)
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before_), sizeof before_);
    else
      RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  DWORD before_ = 0;
  bool had_ = false;
};

// Each test gets its own run directory and its own browser process, so a size or setting changed
// by one test does not reach the next.
class BrowserWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.WriteSetting("Kelo_browser", "网址", "about:blank");
    // With today's date stored, the daily updater is not due and does not start beside the window
    // under test.
    run_.WriteSetting("自动更新", "date", browser_test::TodayText());
    {
      // At the base scale the pointer stays null and the registry is left alone. Otherwise the
      // block holds the DPI until the window is up. A failed ASSERT_TRUE leaves SetUp through the
      // same destructor, so the old value comes back then too.
      std::unique_ptr<ScreenDpi> dpi = scale_.IsBase() ? nullptr : std::make_unique<ScreenDpi>(scale_.dpi);
      browser_ = std::make_unique<RunningBrowser>(run_);
      ASSERT_TRUE(browser_->WaitForWindow());
    }
  }
  // Waits until the window's children settle at the rule's places.
  bool WaitFor(const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + 10000;
    // The condition is tried before the clock is read, so one that already holds returns at once.
    // After ten seconds without success the result is false, which the caller has to check.
    while (!done()) {
      if (GetTickCount64() > end) return false;
      Sleep(50);
    }
    return true;
  }
  void ExpectTheFormsControlsAtTheirPlaces();
  void ExpectTheLayoutRulesForSeveralSizes();

  browser::DpiScale scale_;  // the screen's, set before SetUp
  RunDirectory run_;
  // Declared after run_ and so destroyed before it: the browser object goes first, then the
  // directory it was started with.
  std::unique_ptr<RunningBrowser> browser_;
};

// The same window on a screen of 144 DPI (Windows' 150 %): every size of
// the rules half as large again.
class BrowserWindowAt144Dpi : public BrowserWindow {
 protected:
  // Set in the constructor because gtest runs it before SetUp, which already reads scale_ to pick
  // the DPI.
  BrowserWindowAt144Dpi() { scale_ = browser::DpiScale{144}; }
};

// The numbers are the places at the base scale, and s turns them into the pixels of the screen
// under test. ASSERT_NE inside leaves this helper, not the test that called it.
void BrowserWindow::ExpectTheFormsControlsAtTheirPlaces() {
  const browser::DpiScale s = scale_;
  HWND main = browser_->Main();
  RECT r;
  GetWindowRect(main, &r);
  const int width = s(933);
  // The corner stays at 50, 50 at both scales; just the size goes through s.
  EXPECT_TRUE(SameRect(r, 50, 50, width, s(627))) << Describe(r);
  EXPECT_EQ(GetWindowLongW(main, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0) << "no system caption or frame";
  const struct {
    const char* name;
    int x, y, w, h;
  } buttons[] = {{"菜单", 779, 1, 36, 22},  {"最小化", 820, 1, 36, 22}, {"最大化", 856, 1, 33, 22},
                 {"关闭", 889, 1, 44, 22},  {"后退", 57, 28, 36, 35},   {"前进", 93, 28, 36, 35},
                 {"刷新", 126, 28, 34, 35}, {"主页", 162, 34, 27, 27},  {"打开", 641, 29, 36, 35}};
  for (const auto& b : buttons) {
    HWND button = browser_->Button(b.name);
    ASSERT_NE(button, nullptr) << b.name;
    const RECT place = poke::PlaceOf(button);
    // The buttons of the title bar keep their distance from the right edge.
    const bool atRight = b.y == 1;
    // The distance from the right edge is scaled, not the x itself. For the close button it is 933
    // - 889 = 44, so x is width - s(44), which is 889 at the base scale.
    const int x = atRight ? width - s(933 - b.x) : s(b.x);
    // Elsewhere both edges are scaled and the width is their difference, so rounding opens no gap
    // between neighbours: the back button ends at s(57 + 36) = s(93), exactly where the forward
    // button starts.
    const int w = atRight ? s(b.w) : s(b.x + b.w) - s(b.x);
    EXPECT_TRUE(SameRect(place, x, s(b.y), w, s(b.y + b.h) - s(b.y))) << b.name << " at " << Describe(place);
  }
  EXPECT_EQ(browser_->Text(browser_->AddressBox()), "about:blank");
  EXPECT_TRUE(SameRect(poke::PlaceOf(browser_->AddressBox()), 0, s(7), s(422), s(31) - s(7)));
  EXPECT_FALSE(IsWindowVisible(browser_->ProbePanel())) << "the probe panel starts hidden";
}

TEST_F(BrowserWindow, OpensAtItsPlaceWithTheFormsControls) { ExpectTheFormsControlsAtTheirPlaces(); }
TEST_F(BrowserWindowAt144Dpi, OpensAtItsPlaceWithTheFormsControls) { ExpectTheFormsControlsAtTheirPlaces(); }

// The window sizes in the table are plain pixels at either scale; just the margins and bar heights
// go through s.
void BrowserWindow::ExpectTheLayoutRulesForSeveralSizes() {
  const browser::DpiScale s = scale_;
  const struct {
    int w, h;
    bool panel;
  } cases[] = {{933, 627, false}, {1100, 700, false}, {1100, 700, true}, {700, 500, true}, {1200, 900, false}};
  HWND main = browser_->Main();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.panel ? " with panel" : ""));
    // Shown or hidden before the resizing below, since the layout run by that size change has to
    // see the panel's new state.
    ShowWindow(browser_->ProbePanel(), c.panel ? SW_SHOWNA : SW_HIDE);
    // A size change runs the layout; one pixel first so even an equal size counts.
    SetWindowPos(main, nullptr, 0, 0, c.w - 1, c.h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(main, nullptr, 0, 0, c.w, c.h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const int panel = c.panel ? s(55) : 0;
    // What remains between the header and the status bar. At the base scale 1100x700 with the
    // panel gives 700 - 73 - 55 - 28 = 544, and without it 599.
    const int browserHeight = c.h - s(73) - panel - s(28);
    // The browser area is the one place that is waited for; the checks after it read their places
    // once.
    EXPECT_TRUE(WaitFor([&] {
      return SameRect(poke::PlaceOf(browser_->BrowserArea()), s(2), s(73), c.w - 2 * s(2), browserHeight);
    })) << "browser area "
        << Describe(poke::PlaceOf(browser_->BrowserArea()));
    if (c.panel) {
      const RECT p = poke::PlaceOf(browser_->ProbePanel());
      // The panel starts one unit below the browser area. In the 1100x700 case that is 73 + 544 +
      // 1 = 618, so it ends at 673, one pixel above the status bar at 674.
      EXPECT_TRUE(SameRect(p, s(2), s(73) + browserHeight + s(1), c.w - 2 * s(2), s(55))) << "panel " << Describe(p);
    }
    EXPECT_TRUE(SameRect(poke::PlaceOf(browser_->StatusBar()), s(1), c.h - s(26), c.w - 2 * s(1), s(26)))
        << "status bar " << Describe(poke::PlaceOf(browser_->StatusBar()));
    EXPECT_TRUE(SameRect(poke::PlaceOf(browser_->HeaderStrip()), 0, 0, c.w, s(75)));
    // These distances are the base width less the x of each button when the window opens: 933 -
    // 779 = 154 here, then 113, 77 and 44.
    EXPECT_EQ(poke::PlaceOf(browser_->Button("菜单")).left, c.w - s(154));
    EXPECT_EQ(poke::PlaceOf(browser_->Button("最小化")).left, c.w - s(113));
    EXPECT_EQ(poke::PlaceOf(browser_->Button("最大化")).left, c.w - s(77));
    EXPECT_EQ(poke::PlaceOf(browser_->Button("关闭")).left, c.w - s(44));
    // Counted from the panel's right edge, not the window's: c.w - 2 * s(2) is the panel's width.
    // It is checked with the panel hidden too.
    EXPECT_EQ(poke::PlaceOf(browser_->Button("关闭面板")).left, c.w - 2 * s(2) - s(27));
  }
}

TEST_F(BrowserWindow, LayoutForSeveralSizesWithThePanelShownAndHidden) { ExpectTheLayoutRulesForSeveralSizes(); }
TEST_F(BrowserWindowAt144Dpi, LayoutForSeveralSizesWithThePanelShownAndHidden) {
  ExpectTheLayoutRulesForSeveralSizes();
}

TEST_F(BrowserWindow, TwoDoubleClicksOnTheHeaderStripMaximizeAndRestore) {
  HWND main = browser_->Main();
  HWND strip = browser_->HeaderStrip();
  RECT work{};
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in before the call.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor);
  // The work area leaves out the taskbar, which the full monitor rectangle would include.
  work = monitor.rcWork;
  poke::DoubleClick(strip, 400, 10);
  EXPECT_TRUE(WaitFor([&] { return IsZoomed(main) != FALSE; }));
  EXPECT_EQ(browser_->Text(browser_->Button("还原")), "还原") << "the button shows the restore pictures";
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_TRUE(SameRect(r, work.left, work.top, work.right - work.left, work.bottom - work.top))
      << "maximized to the work area, got " << Describe(r);
  poke::DoubleClick(strip, 400, 10);
  EXPECT_TRUE(WaitFor([&] { return IsZoomed(main) == FALSE; }));
  EXPECT_NE(browser_->Button("最大化"), nullptr) << "the maximize pictures again";
  GetWindowRect(main, &r);
  // Restoring has to bring back the opening place, not just leave the maximized state.
  EXPECT_TRUE(SameRect(r, 50, 50, 933, 627)) << Describe(r);
}

TEST_F(BrowserWindow, TheMenuOpensFivePixelsBelowItsButton) {
  HWND menu = browser_->OpenMenu();
  ASSERT_NE(menu, nullptr);
  RECT window, button, shown;
  // All three rectangles are in screen coordinates, so they can be compared directly.
  GetWindowRect(browser_->Main(), &window);
  GetWindowRect(browser_->Button("菜单"), &button);
  GetWindowRect(menu, &shown);
  EXPECT_EQ(shown.left, button.left);
  EXPECT_EQ(shown.top, button.bottom + 5);
  EXPECT_EQ(shown.left, window.left + 933 - 154);
  // Posted, not sent, so the test does not wait for the menu to handle the key.
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(BrowserWindow, AboutWindowIsAModalDialog) {
  ASSERT_TRUE(browser_->ChooseMenuItem(3));
  const DWORD pid = browser_->ProcessId();
  // Limited to this browser's process, so a window of the same title in another process is not
  // taken for it.
  HWND about = poke::WaitFor([pid] { return poke::FindTopLevel("KeloToolkitWindow", "关于", pid); }, 10000);
  ASSERT_NE(about, nullptr);
  RECT r;
  GetWindowRect(about, &r);
  EXPECT_EQ(r.right - r.left, 465);
  EXPECT_EQ(r.bottom - r.top, 231);
  EXPECT_FALSE(IsWindowEnabled(browser_->Main())) << "the main window takes no input meanwhile";
  HWND title = poke::FindChild(about, "Static", " 关于浏览器");
  ASSERT_NE(title, nullptr);
  // One pixel of the window stays free at each side: 1 + 463 + 1 = 465.
  EXPECT_TRUE(SameRect(poke::PlaceOf(title), 1, 1, 463, 26));
  EXPECT_NE(poke::FindChild(about, "Static", "Kelo浏览器"), nullptr);
  HWND close = poke::FindChild(about, "KeloPictureButton", "关闭");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(poke::PlaceOf(close).left, 465 - 44);
  poke::Click(close);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }));
  // Waited for separately, as the window's end and the main window's release need not be seen at
  // the same moment.
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(browser_->Main()) != FALSE; }));
}

}  // namespace
