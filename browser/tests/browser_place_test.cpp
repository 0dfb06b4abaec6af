// The main window opens where it was closed: place, size and maximized
// state kept in the settings file across runs of the real program, and a
// place on a screen that is gone brought onto the primary one.
#include <gtest/gtest.h>

#include <functional>

#include "browser_harness.h"
#include "tools/window-poke/poke.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;
using browser_test::WaitUntil;

// In screen coordinates; all zeros if the window cannot be read.
RECT Place(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Nothing is started in SetUp, because the tests run the program several times over the same run_,
// whose settings file carries the place from one run to the next.
class BrowserPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.WriteSetting("Kelo_browser", "网址", "about:blank");
    run_.WriteSetting("自动更新", "date", browser_test::TodayText());
  }
  std::unique_ptr<RunningBrowser> Start() {
    auto browser = std::make_unique<RunningBrowser>(run_);
    // ASSERT needs a function returning void, so a window that never shows is only recorded here
    // and the caller still gets the object.
    EXPECT_TRUE(browser->WaitForWindow(60000, 500));
    return browser;
  }
  RunDirectory run_;
};

// The second case builds on the first: it maximizes a window already at the kept place, and that
// place, not the maximized rectangle, must still be stored.
TEST_F(BrowserPlace, TheWindowOpensWhereItWasClosed) {
  const struct {
    const char* what;
    std::function<void(RunningBrowser&)> arrange;
    // Left, top, width, height. "200,150,800,600" is the RECT {200, 150, 1000, 750} checked at the
    // end.
    const char* keptPlace;
    const char* keptMaximized;
    bool maximized;
  } cases[] = {
      {"moved and resized",
       [](RunningBrowser& b) { SetWindowPos(b.Main(), nullptr, 200, 150, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE); },
       "200,150,800,600", "假", false},
      {"maximized, over that place",
       [](RunningBrowser& b) {
         poke::Click(b.Button("最大化"));
         WaitUntil([&] { return IsZoomed(b.Main()) != FALSE; });
       },
       "200,150,800,600", "真", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The program must have ended before the settings are read. CloseAndWait returns
      // STILL_ACTIVE if it has not, which fails the check for 0.
      auto browser = Start();
      c.arrange(*browser);
      EXPECT_EQ(browser->CloseAndWait(), 0u);
    }
    EXPECT_EQ(run_.ReadSetting("Kelo_browser", "窗口位置"), c.keptPlace);
    EXPECT_EQ(run_.ReadSetting("Kelo_browser", "最大化"), c.keptMaximized);
    // This second run is closed by its destructor at the end of the round, before the next case
    // starts the program again.
    auto browser = Start();
    EXPECT_EQ(IsZoomed(browser->Main()) != FALSE, c.maximized);
    if (c.maximized) {
      // Restored, it goes back to the kept place.
      ASSERT_NE(browser->Button("还原"), nullptr) << "the button shows the restore pictures";
      poke::Click(browser->Button("还原"));
      EXPECT_TRUE(WaitUntil([&] { return !IsZoomed(browser->Main()); }));
    }
    // Polled, as a restored window may take a moment to reach its place.
    EXPECT_TRUE(WaitUntil([&] { return Same(Place(browser->Main()), RECT{200, 150, 1000, 750}); }));
  }
}

TEST_F(BrowserPlace, APlaceOnAScreenThatIsGoneOpensOnThePrimaryOne) {
  run_.WriteSetting("Kelo_browser", "窗口位置", "5000,4000,800,600");
  // With no stored state the window should open unmaximized, so that its size can be compared.
  run_.RemoveSetting("Kelo_browser", "最大化");
  auto browser = Start();
  const RECT r = Place(browser->Main());
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
  // The primary screen starts at (0, 0). The size must survive while the window moves wholly
  // inside, which needs a screen of at least 800 by 600.
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
