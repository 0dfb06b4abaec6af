// When the engine cannot start its browser, the program says what it looked
// for and how to point it at a browser, shows no window, and ends.
#include <gtest/gtest.h>

#include "browser_harness.h"
#include "tools/window-poke/poke.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;

// A browser that is not there, and one that ends as soon as it starts.
class BrowserStart : public ::testing::TestWithParam<const char*> {};

TEST_P(BrowserStart, ABrowserThatDoesNotStartIsNamedInAMessage) {
  const std::string setting = GetParam();
  RunDirectory run;
  run.WriteSetting("Kelo_browser", "网址", "about:blank");
  RunningBrowser browser(run, setting);
  HWND box = poke::WaitFor([&] { return poke::FindTopLevel("#32770", "", browser.ProcessId()); }, 180000);
  ASSERT_NE(box, nullptr) << "a message box";
  // The box's text, once it has its controls.
  std::string text;
  for (int i = 0; i < 100 && text.find("KELO_BROWSER") == std::string::npos; ++i, Sleep(100)) {
    text.clear();
    for (HWND s = FindWindowExW(box, nullptr, L"Static", nullptr); s; s = FindWindowExW(box, s, L"Static", nullptr))
      text += poke::TextOf(s);
  }
  EXPECT_NE(text.find(setting), std::string::npos) << text;
  EXPECT_NE(text.find("KELO_BROWSER"), std::string::npos) << text;
  EXPECT_NE(text.find("node.ini"), std::string::npos) << text;
  // No window of the browser shows meanwhile.
  EXPECT_EQ(poke::FindTopLevel("KeloToolkitWindow", "Kelo_browser", browser.ProcessId()), nullptr);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(browser.WaitForExit(30000), 1u);
}

INSTANTIATE_TEST_SUITE_P(Settings, BrowserStart, ::testing::Values("/nonexistent/kelo/chromium", "/bin/false"));

}  // namespace
