// The page's menu in the real program: opened by a real right-click over a
// link, over text and over a field, its items chosen as a person would,
// and their effects read back.
#include <gtest/gtest.h>

#include <functional>

#include "browser_harness.h"
#include "tests/support/http_server.h"
#include "toolkit/clipboard.h"
#include "tools/window-poke/poke.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;
using browser_test::WaitUntil;

// The places are fixed so that the test's points hit their targets: (40, 30) the link, (40, 92)
// the word and (100, 155) the field. The ids are what the probe cases look for in the panel.
const char kMenuPage[] =
    "<!DOCTYPE html><html><head><title>menu</title><style>body{margin:0} .at{position:absolute;margin:0}</style>"
    "</head><body>"
    "<a id=link class=at href='/b?x=1' style='left:20px;top:20px;font-size:20px'>a link</a>"
    "<p id=words class=at style='left:20px;top:80px;font-size:20px'>banana</p>"
    "<input id=field class=at style='left:20px;top:140px;width:300px;height:30px'>"
    "<script>field.addEventListener('input',function(){document.title='value '+field.value;});</script>"
    "</body></html>";

class BrowserPageMenu : public ::testing::Test {
 protected:
  // The program starts only after its first address is stored, and it is brought to the front
  // because the clicks are real input at screen positions.
  void SetUp() override {
    ASSERT_TRUE(server_.Running());
    server_.Serve("/menu", testing_support::Page("text/html", kMenuPage));
    run_.WriteSetting("Kelo_browser", "网址", server_.Url("/menu"));
    run_.WriteSetting("自动更新", "date", browser_test::TodayText());
    browser_ = std::make_unique<RunningBrowser>(run_);
    ASSERT_TRUE(browser_->WaitForWindow());
    ASSERT_TRUE(browser_->WaitForStatus("menu")) << Status();
    ASSERT_TRUE(browser_->BringToFront());
  }
  std::string Status() const { return browser_->Text(browser_->StatusBar()); }
  POINT InView(int x, int y) const { return browser_test::ScreenPoint(browser_->BrowserArea(), x, y); }

  testing_support::HttpServer server_;
  RunDirectory run_;
  std::unique_ptr<RunningBrowser> browser_;
};

// All cases run against one program and one page, so whatever a case leaves behind, such as an
// open panel or a changed title, is still there for the next.
TEST_F(BrowserPageMenu, ItemsOverALinkOverTextAndOverAField) {
  // Items: 后退 前进 重新加载 | 复制 粘贴 全选 [复制链接地址] | 探测此元素 查看源码;
  // the link's item only over a link.
  struct Case {
    const char* what;
    int x, y;  // in the view
    std::function<void()> before;
    // Counted from 0 without separators: copy is 3, paste 4 and select all 5. Over a link, copy
    // link address is 6 and moves probe to 7; elsewhere probe is 6 and view source 7.
    int item;
    std::function<bool()> effect;
  };
  // An effect must not already hold before its case runs. Copy cases therefore first put "before"
  // on the clipboard, and the probe cases expect different ids. Only one case starts the editor; a
  // second would have to call ForgetCommandLines first.
  const Case cases[] = {
      {"over a link: copy link address", 40, 30, [] { ASSERT_TRUE(toolkit::PutTextOnClipboard("before")); }, 6,
       [&] { return toolkit::ClipboardText() == server_.Url("/b?x=1"); }},
      {"over a link: probe this element", 40, 30, nullptr, 7,
       [&] { return poke::FindChild(browser_->ProbePanel(), "Edit", "link") != nullptr; }},
      {"over text with a selection: copy", 40, 92,
       [&] {
         // A failed ASSERT inside a lambda leaves only the lambda, so the case still goes on to
         // open the menu.
         ASSERT_TRUE(toolkit::PutTextOnClipboard("before"));
         // A double-click selects the word.
         browser_test::ClickAt(InView(40, 92));
         // The system joins two clicks into a double-click only when they come quickly at the same
         // spot, so nothing slow may stand between them.
         browser_test::ClickAt(InView(40, 92));
       },
       3, [&] { return toolkit::ClipboardText() == "banana"; }},
      {"over text: probe this element (no link item)", 40, 92, nullptr, 6,
       [&] { return poke::FindChild(browser_->ProbePanel(), "Edit", "words") != nullptr; }},
      {"over a field: paste", 100, 155, [] { ASSERT_TRUE(toolkit::PutTextOnClipboard("pasted")); }, 4,
       [&] { return Status().find("value pasted") != std::string::npos; }},
      {"over a field: view source", 100, 155, nullptr, 7,
       [&] { return run_.EditorCommandLine().find("temp.html") != std::string::npos; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    // The second argument asks for the right button.
    browser_test::ClickAt(InView(c.x, c.y), true);
    HWND menu = poke::WaitFor([&] { return poke::OpenMenu(browser_->ProcessId()); }, 10000);
    // Ends the test, because choosing an item needs a menu window.
    ASSERT_NE(menu, nullptr) << "the menu opens";
    poke::ChooseMenuItem(menu, c.item);
    EXPECT_TRUE(WaitUntil(c.effect)) << Status() << " clipboard '" << toolkit::ClipboardText() << "'";
    // Without this wait, the next case could find the closing menu and choose from it.
    EXPECT_TRUE(WaitUntil([&] { return poke::OpenMenu(browser_->ProcessId()) == nullptr; })) << "the menu closes";
  }
}

}  // namespace
