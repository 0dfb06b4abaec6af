// Find in page and zoom in the real program, by real input: the find bar's
// steps and counts with the page's highlights, and the probe's readings at
// each zoom level.
#include <gtest/gtest.h>

#include "browser_harness.h"
#include "tests/support/http_server.h"
#include "toolkit/codepage.h"
#include "tools/window-poke/poke.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;
using browser_test::WaitUntil;

// Three visible "apple"s (one in capitals), one hidden and one in a script;
// the title tells how many matches the page shows highlighted and in which
// element the current one is.
const char kFindPage[] =
    "<!DOCTYPE html><html><head><title>find</title><style>body{margin:0} .at{position:absolute;margin:0}</style>"
    "</head><body>"
    "<p id=w1>an apple a day</p><p id=w2>APPLE pie</p><p id=gone style='display:none'>apple</p>"
    "<p id=w3>pineapple</p>"
    "<div id=block class=at style='left:40px;top:200px;width:200px;height:50px'>plain block</div>"
    "<script>var apple = 1;"
    "setInterval(function(){var all=CSS.highlights.get('kelo-find'),cur=CSS.highlights.get('kelo-find-current');"
    "var at=cur&&cur.size?[...cur][0].startContainer.parentElement.id:'none';"
    "var t='marked '+(all?all.size:0)+' at '+at;if(document.title!==t)document.title=t;},50);</script>"
    "</body></html>";

class BrowserFindZoom : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Running());
    server_.Serve("/find", testing_support::Page("text/html", kFindPage));
    run_.WriteSetting("Kelo_browser", "网址", server_.Url("/find"));
    run_.WriteSetting("自动更新", "date", browser_test::TodayText());
    browser_ = std::make_unique<RunningBrowser>(run_);
    ASSERT_TRUE(browser_->WaitForWindow());
    ASSERT_TRUE(browser_->WaitForStatus("marked 0 at none")) << Status();
    ASSERT_TRUE(browser_->BringToFront());
    browser_test::ClickAt(browser_test::ScreenPoint(browser_->BrowserArea(), 600, 200));
    WaitUntil([&] { return browser_->Focus() == browser_->BrowserArea(); });
  }

  std::string Status() const { return browser_->Text(browser_->StatusBar()); }
  // The find bar's "n/m".
  std::string Count() const {
    HWND bar = browser_->FindBar();
    for (HWND label = FindWindowExW(bar, nullptr, L"Static", nullptr); label;
         label = FindWindowExW(bar, label, L"Static", nullptr))
      if (browser_->Text(label).find('/') != std::string::npos) return browser_->Text(label);
    return "";
  }
  std::string ZoomShown() const {
    HWND label = browser_->ZoomLabel();
    return IsWindowVisible(label) ? browser_->Text(label) : "100%";
  }

  testing_support::HttpServer server_;
  RunDirectory run_;
  std::unique_ptr<RunningBrowser> browser_;
};

TEST_F(BrowserFindZoom, EnterAndShiftEnterStepThroughTheMatchesWithTheirCount) {
  browser_test::PressKeys({VK_CONTROL, 'F'});
  ASSERT_TRUE(WaitUntil([&] { return GetParent(browser_->Focus()) == browser_->FindBar(); })) << "the find box";
  HWND box = browser_->Focus();
  const struct {
    const char* text;  // typed into the box first, when not null
    std::initializer_list<WORD> keys;
    const char* count;
    const char* marked;  // the page's highlights
  } steps[] = {
      {"apple", {VK_RETURN}, "1/3", "marked 3 at w1"},
      {nullptr, {VK_RETURN}, "2/3", "marked 3 at w2"},
      {nullptr, {VK_RETURN}, "3/3", "marked 3 at w3"},
      {nullptr, {VK_RETURN}, "1/3", "marked 3 at w1"},
      {nullptr, {VK_SHIFT, VK_RETURN}, "3/3", "marked 3 at w3"},
      {nullptr, {VK_SHIFT, VK_RETURN}, "2/3", "marked 3 at w2"},
      {"pie", {VK_RETURN}, "1/1", "marked 1 at w2"},
      {"banana", {VK_RETURN}, "0/0", "marked 0 at none"},
      {"Apple", {VK_SHIFT, VK_RETURN}, "3/3", "marked 3 at w3"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.text ? s.text : "") + " " + s.count);
    if (s.text) SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(toolkit::TextToWide(s.text).c_str()));
    browser_test::PressKeys(s.keys);
    EXPECT_TRUE(WaitUntil([&] { return Count() == s.count; })) << Count();
    EXPECT_TRUE(browser_->WaitForStatus(s.marked)) << Status();
  }
  // Esc closes the bar and takes the marks off the page.
  browser_test::PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(browser_->FindBar()); }));
  EXPECT_TRUE(browser_->WaitForStatus("marked 0 at none")) << Status();
}

TEST_F(BrowserFindZoom, TheProbeReadsTheSameElementAtEveryZoomLevel) {
  // The block lies at (40, 200), 200 x 50 CSS pixels: in the view at zoom z
  // its middle is at z times (140, 225).
  const struct {
    std::initializer_list<WORD> keys;  // from the level before
    bool wheel;                        // Ctrl+wheel instead of keys
    const char* shown;
    double zoom;
  } levels[] = {
      {{}, false, "100%", 1.0},
      {{VK_CONTROL, VK_OEM_PLUS}, false, "110%", 1.1},
      {{}, true, "125%", 1.25},
      {{VK_CONTROL, VK_OEM_PLUS}, false, "150%", 1.5},
      {{VK_CONTROL, '0'}, false, "100%", 1.0},
      {{VK_CONTROL, VK_OEM_MINUS}, false, "90%", 0.9},
      {{VK_CONTROL, VK_OEM_MINUS}, false, "80%", 0.8},
  };
  HWND area = browser_->BrowserArea();
  for (const auto& l : levels) {
    SCOPED_TRACE(l.shown);
    if (l.wheel)
      browser_test::WheelAt(browser_test::ScreenPoint(area, 600, 200), WHEEL_DELTA, true);
    else if (l.keys.size())
      browser_test::PressKeys(l.keys);
    ASSERT_TRUE(WaitUntil([&] { return ZoomShown() == l.shown; })) << ZoomShown();
    HWND panel = browser_->ProbePanel();
    for (HWND field = FindWindowExW(panel, nullptr, L"Edit", nullptr); field;
         field = FindWindowExW(panel, field, L"Edit", nullptr))
      SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    browser_test::MovePointer(
        browser_test::ScreenPoint(area, static_cast<int>(140 * l.zoom), static_cast<int>(225 * l.zoom)));
    browser_test::PressKeys({VK_CONTROL, VK_SHIFT, 'X'});
    EXPECT_TRUE(WaitUntil([&] { return poke::FindChild(panel, "Edit", "block") != nullptr; })) << "the id";
    EXPECT_NE(poke::FindChild(panel, "Edit", "40，200"), nullptr) << "the position in CSS pixels";
    EXPECT_NE(poke::FindChild(panel, "Edit", "200×50"), nullptr) << "the size in CSS pixels";
  }
}

}  // namespace
