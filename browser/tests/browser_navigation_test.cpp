// The navigation bar and the menu's page items, read from outside against
// pages served on 127.0.0.1: the status bar's text, Enter and the open
// button, the portal address, view source and the updater from the menu.
#include <gtest/gtest.h>

#include "browser/addresses.h"
#include "browser_harness.h"
#include "tests/support/http_server.h"
#include "toolkit/codepage.h"
#include "tools/window-poke/poke.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;

// UTF-8 in the pages, as sites send it; the program's texts are code page 936.
std::string Utf8(const std::string& text) { return toolkit::WideToUtf8(toolkit::TextToWide(text)); }

std::string PageOf(const std::string& title, const std::string& body) {
  return Utf8("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><p>" + body +
              "</p></body></html>");
}

// Counts Tab presses and names where the focus went; a tall first field so
// a click in the middle of the browser area lands in it.
const char kKeysPage[] =
    "<!DOCTYPE html><html><head><title>keys</title></head><body>"
    "<input id=a style='width:700px;height:250px'><input id=b><input id=c><script>var tabs=0;"
    "addEventListener('keydown',function(e){if(e.key==='Tab')tabs++;});"
    "addEventListener('keyup',function(e){if(e.key==='Tab')"
    "document.title='tabs '+tabs+' focus '+document.activeElement.id;});"
    "addEventListener('dblclick',function(e){document.title='double-click on '+e.target.id;});"
    "</script></body></html>";

class BrowserNavigation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Running());
    server_.Serve("/a", testing_support::Page("text/html; charset=utf-8", PageOf("页面甲", "中文内容：你好，世界")));
    server_.Serve("/b", testing_support::Page("text/html; charset=utf-8", PageOf("页面乙", "第二页")));
    server_.Serve("/c", testing_support::Page("text/html; charset=utf-8", PageOf("页面丙", "第三页")));
    server_.Serve("/keys", testing_support::Page("text/html; charset=utf-8", kKeysPage));
    run_.WriteSetting("Kelo_browser", "网址", server_.Url("/a"));
    run_.WriteSetting("自动更新", "date", browser_test::TodayText());
    browser_ = std::make_unique<RunningBrowser>(run_);
    ASSERT_TRUE(browser_->WaitForWindow());
    ASSERT_TRUE(browser_->WaitForStatus("页面甲")) << browser_->Text(browser_->StatusBar());
  }
  void Type(const std::string& text) {
    SendMessageW(browser_->AddressBox(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(toolkit::TextToWide(text).c_str()));
  }

  testing_support::HttpServer server_;
  RunDirectory run_;
  std::unique_ptr<RunningBrowser> browser_;
};

TEST_F(BrowserNavigation, StatusBarShowsTimeTitleArrowAndAddress) {
  const std::string status = browser_->Text(browser_->StatusBar());
  const std::string tail = "：页面甲 → " + server_.Url("/a");
  ASSERT_EQ(status.size(), 9 + tail.size()) << status;
  EXPECT_EQ(status[0], ' ');
  for (int i : {1, 2, 4, 5, 7, 8}) EXPECT_TRUE(isdigit(static_cast<unsigned char>(status[i]))) << status;
  EXPECT_EQ(status[3], ':');
  EXPECT_EQ(status[6], ':');
  EXPECT_EQ(status.substr(9), tail);
  EXPECT_EQ(browser_->Text(browser_->AddressBox()), server_.Url("/a"));
}

TEST_F(BrowserNavigation, EnterOpensTheAddressAsTheOpenButtonDoes) {
  Type("  " + server_.Url("/b") + "  ");
  poke::PressKey(browser_->AddressBox(), VK_RETURN);
  EXPECT_TRUE(browser_->WaitForStatus("页面乙")) << browser_->Text(browser_->StatusBar());
  EXPECT_EQ(run_.ReadSetting("Kelo_browser", "网址"), server_.Url("/b")) << "stored without the spaces";
  Type(server_.Url("/c"));
  poke::Click(browser_->Button("打开"));
  EXPECT_TRUE(browser_->WaitForStatus("页面丙")) << browser_->Text(browser_->StatusBar());
  EXPECT_EQ(run_.ReadSetting("Kelo_browser", "网址"), server_.Url("/c"));
}

TEST_F(BrowserNavigation, BackAndForwardShowTheirPagesInfo) {
  // The browser may restore a page from its history without running it
  // again: its title is then no news to the page, yet the window must show it.
  Type(server_.Url("/b"));
  poke::PressKey(browser_->AddressBox(), VK_RETURN);
  ASSERT_TRUE(browser_->WaitForStatus("页面乙")) << browser_->Text(browser_->StatusBar());
  poke::Click(browser_->Button("后退"));
  EXPECT_TRUE(browser_->WaitForStatus("页面甲 → " + server_.Url("/a"))) << browser_->Text(browser_->StatusBar());
  EXPECT_EQ(browser_->Text(browser_->AddressBox()), server_.Url("/a"));
  poke::Click(browser_->Button("前进"));
  EXPECT_TRUE(browser_->WaitForStatus("页面乙 → " + server_.Url("/b"))) << browser_->Text(browser_->StatusBar());
  EXPECT_EQ(browser_->Text(browser_->AddressBox()), server_.Url("/b"));
}

TEST_F(BrowserNavigation, ATabReachesThePageOnceAndADoubleClickAsADoubleClick) {
  // The engine's Tab hook hands the key to the page itself; the program's
  // own loop must not hand it over again.
  Type(server_.Url("/keys"));
  poke::PressKey(browser_->AddressBox(), VK_RETURN);
  ASSERT_TRUE(browser_->WaitForStatus("keys")) << browser_->Text(browser_->StatusBar());
  HWND area = browser_->BrowserArea();
  poke::Click(area);
  Sleep(500);
  poke::PressKey(area, VK_TAB);
  EXPECT_TRUE(browser_->WaitForStatus("tabs 1 focus b")) << browser_->Text(browser_->StatusBar());
  poke::DoubleClick(area, 300, 100);
  EXPECT_TRUE(browser_->WaitForStatus("double-click on a")) << browser_->Text(browser_->StatusBar());
}

TEST_F(BrowserNavigation, ThePortalOpensTheSecureHomePageAndShowsAsThePortal) {
  Type(browser::kPortalAddress);
  poke::PressKey(browser_->AddressBox(), VK_RETURN);
  // This machine reaches no site: what arrives is the engine's page for the
  // secure home page's address, which the window shows as the portal.
  EXPECT_TRUE(browser_->WaitForStatus(std::string("→ ") + browser::kPortalAddress))
      << browser_->Text(browser_->StatusBar());
  EXPECT_EQ(run_.ReadSetting("Kelo_browser", "网址"), browser::kPortalAddress);
  EXPECT_EQ(browser_->Text(browser_->AddressBox()), browser::kPortalAddress);
}

TEST_F(BrowserNavigation, ViewSourceWritesCodePage936AndStartsTheEditorWithQuotedPaths) {
  ASSERT_TRUE(browser_->ChooseMenuItem(1));
  const std::string editor = run_.WaitForEditor(20000);
  const std::string file = run_.File("LocalStorage\\temp.html");
  EXPECT_EQ(editor, "\"" + run_.File("Plugin\\notepad2.exe") + "\" \"" + file + "\"");
  const std::string written = testing_support::ReadFileBytes(file);
  // The page's Chinese text as code-page-936 bytes (this source is compiled to them).
  EXPECT_NE(written.find("中文内容：你好，世界"), std::string::npos) << written;
  EXPECT_EQ(written.rfind("<html", 0), 0u) << written;
  EXPECT_EQ(written.find(Utf8("你好")), std::string::npos) << "not UTF-8";
}

TEST_F(BrowserNavigation, CheckForUpdatesStartsTheUpdaterWithItsWindow) {
  ASSERT_TRUE(browser_->ChooseMenuItem(2));
  EXPECT_EQ(run_.WaitForUpdater(20000), "Update.exe");
}

}  // namespace
