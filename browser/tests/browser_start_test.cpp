// Kelo_browser.exe from its start to its end, read from outside: the daily
// updater start, the stored topmost setting and the close button.
#include <gtest/gtest.h>

#include "browser_harness.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;

constexpr char kUpdate[] = "自动更新";
constexpr char kBrowser[] = "Kelo_browser";

// A page address that answers at once, so the start does not wait on a network.
void StoreQuietAddress(const RunDirectory& run) { run.WriteSetting(kBrowser, "网址", "about:blank"); }

TEST(BrowserStart, StartsTheUpdaterOnceADayWithItsPathQuoted) {
  RunDirectory run;
  StoreQuietAddress(run);
  const std::string expected = "\"" + run.File("update.exe") + "\" - 52817";
  {
    // No date stored: the updater starts, and today is written.
    RunningBrowser first(run);
    ASSERT_TRUE(first.WaitForWindow());
    EXPECT_EQ(run.WaitForUpdater(20000), expected);
    EXPECT_EQ(run.ReadSetting(kUpdate, "date"), browser_test::TodayText());
    EXPECT_EQ(first.CloseAndWait(), 0u);
  }
  run.ForgetCommandLines();
  {
    // The same day again: no updater.
    RunningBrowser second(run);
    ASSERT_TRUE(second.WaitForWindow());
    EXPECT_EQ(run.WaitForUpdater(4000), "");
    EXPECT_EQ(second.CloseAndWait(), 0u);
  }
  // Another day stored: the updater starts again, and today replaces it.
  run.WriteSetting(kUpdate, "date", "2018年11月5日");
  {
    RunningBrowser third(run);
    ASSERT_TRUE(third.WaitForWindow());
    EXPECT_EQ(run.WaitForUpdater(20000), expected);
    EXPECT_EQ(run.ReadSetting(kUpdate, "date"), browser_test::TodayText());
  }
}

// The chosen item's action runs once the menu has closed: its setting is
// waited for.
std::string WaitForSetting(const RunDirectory& run, const std::string& expected) {
  std::string value;
  for (int i = 0; i < 100 && (value = run.ReadSetting(kBrowser, "置顶")) != expected; ++i) Sleep(100);
  return value;
}

TEST(BrowserStart, TopmostSettingAndItsMenuItem) {
  const struct {
    const char* stored;  // nullptr: no key
    bool topmost;
  } cases[] = {{"1", true}, {"真", true}, {"假", false}, {"true", false}, {nullptr, false}};
  RunDirectory run;
  StoreQuietAddress(run);
  run.WriteSetting(kUpdate, "date", browser_test::TodayText());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    if (c.stored)
      run.WriteSetting(kBrowser, "置顶", c.stored);
    else
      run.RemoveSetting(kBrowser, "置顶");
    RunningBrowser browser(run);
    ASSERT_TRUE(browser.WaitForWindow());
    const auto isTopmost = [&] { return (GetWindowLongW(browser.Main(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    EXPECT_EQ(isTopmost(), c.topmost);
    // The item's check mark follows the setting: one toggle turns it over.
    ASSERT_TRUE(browser.ChooseMenuItem(0));
    EXPECT_EQ(WaitForSetting(run, c.topmost ? "假" : "真"), c.topmost ? "假" : "真");
    EXPECT_EQ(isTopmost(), !c.topmost);
    // Twice from off leaves it off, unchecked, stored as "假".
    if (!c.topmost) {
      ASSERT_TRUE(browser.ChooseMenuItem(0));
      EXPECT_EQ(WaitForSetting(run, "假"), "假");
      EXPECT_FALSE(isTopmost());
    }
  }
}

TEST(BrowserStart, CloseButtonEndsWithZeroAndLeavesNoBrowser) {
  RunDirectory run;
  StoreQuietAddress(run);
  run.WriteSetting(kUpdate, "date", browser_test::TodayText());
  RunningBrowser browser(run);
  ASSERT_TRUE(browser.WaitForWindow());
  ASSERT_TRUE(browser.WaitForStatus("→"));
  EXPECT_GT(browser_test::BrowserProcessesOf(browser.ProcessId()), 0) << "the engine's browser runs";
  EXPECT_EQ(browser.CloseAndWait(), 0u);
  int left = -1;
  for (int i = 0; i < 50 && left != 0; ++i, Sleep(200)) left = browser_test::BrowserProcessesOf(browser.ProcessId());
  EXPECT_EQ(left, 0);
}

}  // namespace
