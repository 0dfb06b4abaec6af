// The browser's keys, its loading state and its failure texts in the real
// program, driven by real input (the system's input queue) against pages
// served on 127.0.0.1.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <functional>

#include "browser/addresses.h"
#include "browser_harness.h"
#include "tests/support/http_server.h"
#include "tests/support/loopback_listener.h"
#include "toolkit/codepage.h"
#include "tools/window-poke/poke.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;
using browser_test::WaitUntil;

// A field, some text and a link at known places; typed characters show in
// the title.
const char kKeysPage[] =
    "<!DOCTYPE html><html><head><title>keys</title><style>body{margin:0} .at{position:absolute;margin:0}</style>"
    "</head><body>"
    "<input id=field class=at style='left:20px;top:20px;width:300px;height:30px'>"
    "<div id=block class=at style='left:40px;top:90px;width:200px;height:50px'>plain block</div>"
    "<script>field.addEventListener('input',function(){document.title='value '+field.value;});</script>"
    "</body></html>";

// The title is what the tests wait for in the status bar. It is inserted as it stands, so it must
// hold no characters that HTML treats as markup.
std::string PageOf(const std::string& title) {
  return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><p>" + title + "</p></body></html>";
}

// Each test gets its own server, run directory and running program. The helpers below turn one
// action or one reading of the program's windows into a call, so that the test bodies can poll
// them.
class BrowserKeys : public ::testing::Test {
 protected:
  // The settings are written before the program starts, because the address under 网址 is the page
  // it opens first. A failed ASSERT here keeps the test body from running. The window must be in
  // front before any test calls PressKeys, whose input goes through the system's queue to the
  // foreground window.
  void SetUp() override {
    ASSERT_TRUE(server_.Running());
    server_.Serve("/keys", testing_support::Page("text/html", kKeysPage));
    server_.Serve("/b", testing_support::Page("text/html", PageOf("page b")));
    server_.Serve("/hang", testing_support::Hanging());
    run_.WriteSetting("Kelo_browser", "网址", server_.Url("/keys"));
    run_.WriteSetting("自动更新", "date", browser_test::TodayText());
    browser_ = std::make_unique<RunningBrowser>(run_);
    ASSERT_TRUE(browser_->WaitForWindow());
    ASSERT_TRUE(browser_->WaitForStatus("keys")) << Status();
    ASSERT_TRUE(browser_->BringToFront());
  }

  std::string Status() const { return browser_->Text(browser_->StatusBar()); }
  // A click on the page where nothing is, so the keys go to the page.
  void FocusPage() const {
    // (600, 300) lies clear of the field, which ends at (320, 50), and of the block, which ends at
    // (240, 140). The wait's result is not checked, so a focus that never arrives shows up as a
    // failed effect in the calling case.
    browser_test::ClickAt(browser_test::ScreenPoint(browser_->BrowserArea(), 600, 300));
    WaitUntil([&] { return browser_->Focus() == browser_->BrowserArea(); });
  }
  // Returns without waiting for the page, so callers must wait for its effect themselves.
  void Open(const std::string& path) const {
    const std::wstring url = toolkit::TextToWide(server_.Url(path));
    // The system carries WM_SETTEXT's string over to the other process, and SendMessageW returns
    // only once the box has handled it. The text is therefore in place before Enter arrives.
    SendMessageW(browser_->AddressBox(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(url.c_str()));
    poke::PressKey(browser_->AddressBox(), VK_RETURN);
  }
  bool AddressBoxFocusedAndSelected() const {
    HWND box = browser_->AddressBox();
    if (browser_->Focus() != box) return false;
    // With null pointers EM_GETSEL answers in its return value, start in the low word and end in
    // the high word. A fully selected address of 27 characters gives 0 and 27, which must match
    // the length asked for below. An empty box would also match with 0 and 0, hence the test for
    // length > 0.
    const auto selection = static_cast<DWORD>(SendMessageW(box, EM_GETSEL, 0, 0));
    // Asked of the box itself: the system's own count is not a control's
    // text for a window of another process.
    const auto length = static_cast<int>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
    return length > 0 && LOWORD(selection) == 0 && HIWORD(selection) == length;
  }
  std::string ZoomShown() const {
    HWND label = browser_->ZoomLabel();
    // The label is expected to be hidden at the normal zoom, so "hidden" is the reading for 100%.
    return IsWindowVisible(label) ? browser_->Text(label) : "hidden";
  }

  // Members are destroyed in reverse order: the program is closed first, while its run directory
  // and the server still exist.
  testing_support::HttpServer server_;
  RunDirectory run_;
  std::unique_ptr<RunningBrowser> browser_;
};

// The cases share one program and run in order, and some build on the one before. Esc needs the
// find bar that Ctrl+F opened, and the zoom goes 110%, hidden, 90%, hidden. A case with no
// `before` continues from that state, so cases cannot be reordered or removed singly.
TEST_F(BrowserKeys, EachKeyHasItsEffect) {
  struct Case {
    const char* what;
    std::function<void()> before;
    // An initializer_list does not own its elements. They live as long as `cases` only because
    // each list is initialized in place there; a Case copied out of the array would not keep its
    // keys alive.
    std::initializer_list<WORD> keys;
    std::function<bool()> effect;
  };
  // Shared by reference between countLoads and reloaded. The count is taken just before the keys
  // are pressed, so only a request made after that counts as a reload.
  int loads = 0;
  const auto countLoads = [&] { loads = server_.Count("/keys"); };
  const auto reloaded = [&] { return server_.Count("/keys") > loads; };
  const auto focusPage = [&] { FocusPage(); };
  const auto addressSelected = [&] { return AddressBoxFocusedAndSelected(); };
  const Case cases[] = {
      {"F5 reloads", [&] { FocusPage(), countLoads(); }, {VK_F5}, reloaded},
      {"Ctrl+R reloads", [&] { FocusPage(), countLoads(); }, {VK_CONTROL, 'R'}, reloaded},
      {"Ctrl+L selects the address", focusPage, {VK_CONTROL, 'L'}, addressSelected},
      {"Alt+D selects the address", focusPage, {VK_MENU, 'D'}, addressSelected},
      {"F6 selects the address", focusPage, {VK_F6}, addressSelected},
      {"Ctrl+F opens find",
       focusPage,
       {VK_CONTROL, 'F'},
       [&] { return IsWindowVisible(browser_->FindBar()) && GetParent(browser_->Focus()) == browser_->FindBar(); }},
      {"Esc closes find", nullptr, {VK_ESCAPE}, [&] { return !IsWindowVisible(browser_->FindBar()); }},
      {"Ctrl+plus zooms in", focusPage, {VK_CONTROL, VK_OEM_PLUS}, [&] { return ZoomShown() == "110%"; }},
      {"Ctrl+minus zooms out", nullptr, {VK_CONTROL, VK_OEM_MINUS}, [&] { return ZoomShown() == "hidden"; }},
      {"Ctrl+minus again", nullptr, {VK_CONTROL, VK_OEM_MINUS}, [&] { return ZoomShown() == "90%"; }},
      {"Ctrl+0 resets the zoom", nullptr, {VK_CONTROL, '0'}, [&] { return ZoomShown() == "hidden"; }},
      {"Ctrl+Shift+X probes the element at the pointer",
       [&] { browser_test::MovePointer(browser_test::ScreenPoint(browser_->BrowserArea(), 60, 100)); },
       {VK_CONTROL, VK_SHIFT, 'X'},
       [&] {
         // The pointer was put at (60, 100), inside the block at (40, 90) that is 200 by 50. The
         // panel must show that size and place, written with × and a full-width comma.
         HWND panel = browser_->ProbePanel();
         return IsWindowVisible(panel) && poke::FindChild(panel, "Edit", "200×50") != nullptr &&
                poke::FindChild(panel, "Edit", "40，90") != nullptr;
       }},
      {"a plain letter reaches the page",
       [&] { browser_test::ClickAt(browser_test::ScreenPoint(browser_->BrowserArea(), 100, 35)); },
       {'Q'},
       [&] { return Status().find("value q") != std::string::npos; }},
      {"Alt+Left goes back",
       [&] {
         // The second page has to arrive before the key is pressed, or there is no history entry
         // to go back from. The click then takes the focus out of the address box. The effect
         // checks the address and not the title, which the case before changed to "value q".
         Open("/b");
         browser_->WaitForStatus("page b");
         FocusPage();
       },
       {VK_MENU, VK_LEFT},
       [&] { return Status().find("→ " + server_.Url("/keys")) != std::string::npos; }},
      {"Alt+Right goes forward",
       focusPage,
       {VK_MENU, VK_RIGHT},
       [&] { return Status().find("page b → " + server_.Url("/b")) != std::string::npos; }},
      {"Alt+Home goes home",
       focusPage,
       {VK_MENU, VK_HOME},
       [&] { return browser_->Text(browser_->AddressBox()) == browser::kHomePageAddress; }},
  };
  // EXPECT lets the remaining cases run after a failure, but cases that build on the failed one
  // may then fail as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    browser_test::PressKeys(c.keys);
    // The effect is polled, since the program reacts in its own process. The message is built only
    // on failure, so it describes the state after the whole wait.
    EXPECT_TRUE(WaitUntil(c.effect)) << Status() << " focus " << poke::ClassOf(browser_->Focus()) << " '"
                                     << browser_->Text(browser_->Focus()) << "' selection "
                                     << SendMessageW(browser_->Focus(), EM_GETSEL, 0, 0);
  }
}

TEST_F(BrowserKeys, ALoadShowsAStopButtonThatStopsItAndEscStopsItToo) {
  EXPECT_EQ(browser_->Text(poke::FindChild(browser_->HeaderStrip(), "Static", "keys - Kelo浏览器")),
            "keys - Kelo浏览器")
      << "the caption follows the page's title";
  // Each round ends with the refresh button back, so finding the stop button in the second round
  // proves that a new load began.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Esc" : "the stop button");
    Open("/hang");
    // This must be an ASSERT, because the click below needs a button that exists.
    ASSERT_TRUE(WaitUntil([&] { return browser_->Button("停止") != nullptr; })) << "the refresh button stops";
    // Read once without waiting: the loading text has to be there by the time the stop button
    // shows.
    EXPECT_NE(Status().find("正在打开网页"), std::string::npos) << Status();
    if (byKey)
      browser_test::PressKeys({VK_ESCAPE});
    else
      poke::Click(browser_->Button("停止"));
    EXPECT_TRUE(WaitUntil([&] { return browser_->Button("刷新") != nullptr; })) << "and refreshes again";
    // Also read once: the loading text must be gone when the refresh button returns.
    EXPECT_EQ(Status().find("正在打开网页"), std::string::npos) << Status();
  }
}

TEST_F(BrowserKeys, AFailedNavigationSaysWhyInTheStatusLine) {
  // A port nobody listens on: the system picks a free one, which is closed
  // again before the load (the test's server keeps Winsock started).
  unsigned short closedPort = 0;
  // The port number is handed back through closedPort and stays usable in the address after the
  // socket is closed.
  const SOCKET listener = testing_support::ListenOnLoopback(closedPort);
  ASSERT_NE(listener, INVALID_SOCKET);
  closesocket(listener);
  // The .invalid top-level domain is reserved and never resolves, so the second case fails at name
  // lookup and not at the connection.
  const struct {
    std::string address;
    const char* reason;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "无法打开网页（服务器拒绝了连接）"},
      {"http://no-such-host.invalid/", "无法打开网页（找不到该网站的服务器（域名无法解析））"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::wstring url = toolkit::TextToWide(c.address);
    // Open() cannot be used here, because it builds its address from the test server's own.
    SendMessageW(browser_->AddressBox(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(url.c_str()));
    poke::PressKey(browser_->AddressBox(), VK_RETURN);
    // The same string is typed and expected after the arrow, so each address is written with its
    // trailing slash, as the status line has to show it.
    EXPECT_TRUE(browser_->WaitForStatus(std::string(c.reason) + " → " + c.address)) << Status();
  }
}

}  // namespace
