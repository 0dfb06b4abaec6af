// The element probe in the real program, driven from outside as a person
// drives it: the pointer moved over a served page while the probe button
// holds the mouse (press, moves and release posted to the button), the
// panel's fields read back, double-clicks on the fields, the panel's close
// button, and the outline the program draws over the view.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "browser_harness.h"
#include "tests/support/child_process.h"
#include "tests/support/http_server.h"
#include "tests/support/test_paths.h"
#include "toolkit/clipboard.h"
#include "toolkit/codepage.h"
#include "tools/window-poke/poke.h"

namespace {

using browser_test::RunDirectory;
using browser_test::RunningBrowser;

// Elements at fixed places of the view (body without margin, absolute
// places, border boxes), so the test knows each one's geometry.
const char kInput[] =
    "<input class=\"at\" name=\"user\" id=\"u1\" value=\"x\" style=\"left:40px;top:30px;width:150px;height:24px\">";
const char kBlock[] = "<div class=\"at\" style=\"left:40px;top:90px;width:200px;height:50px\">plain block</div>";
const char kFrame[] =
    "<iframe class=\"at\" id=\"f1\" name=\"inner\" src=\"/inner\" "
    "style=\"left:300px;top:20px;width:260px;height:160px;border:0\"></iframe>";
const char kInnerInput[] =
    "<input name=\"q\" id=\"inner-q\" style=\"position:absolute;box-sizing:border-box;left:20px;top:40px;"
    "width:100px;height:22px\">";

std::string PageOf(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title><style>body{margin:0} .at{position:absolute;box-sizing:border-box;margin:0}</style></head><body>" +
         body + "</body></html>";
}

struct Fields {
  std::string name, id, outerHtml, size, position, frameIndex, frame;
  bool operator==(const Fields& o) const {
    return name == o.name && id == o.id && outerHtml == o.outerHtml && size == o.size && position == o.position &&
           frameIndex == o.frameIndex && frame == o.frame;
  }
};

std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << "name '" << f.name << "' id '" << f.id << "' outerHTML '" << f.outerHtml << "' size '" << f.size
             << "' position '" << f.position << "' frame index '" << f.frameIndex << "' frame '" << f.frame << "'";
}

bool PlacedAt(HWND hwnd, int x, int y) {
  const RECT r = poke::PlaceOf(hwnd);
  return r.left == x && r.top == y;
}

class BrowserProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Running());
    ASSERT_TRUE(otherSite_.Running());
    server_.Serve("/page", testing_support::Page("text/html; charset=utf-8",
                                                 PageOf("probe page", std::string(kInput) + kBlock + kFrame)));
    server_.Serve("/inner", testing_support::Page("text/html; charset=utf-8", PageOf("inner", kInnerInput)));
    otherSite_.Serve("/other", testing_support::Page("text/html; charset=utf-8", PageOf("other", kInnerInput)));
    server_.Serve("/cross", testing_support::Page("text/html; charset=utf-8", PageOf("cross page", CrossFrame())));
    run_.WriteSetting("Kelo_browser", "网址", server_.Url("/page"));
    run_.WriteSetting("自动更新", "date", browser_test::TodayText());
    browser_ = std::make_unique<RunningBrowser>(run_);
    ASSERT_TRUE(browser_->WaitForWindow());
    ASSERT_TRUE(browser_->WaitForStatus("probe page")) << browser_->Text(browser_->StatusBar());
    button_ = FindProbeButton();
    ASSERT_NE(button_, nullptr);
    ASSERT_NE(Field(36, 5), nullptr) << "the panel's fields";
  }

  // The frame of another site: another host name and port.
  std::string CrossFrame() const {
    return "<iframe class=\"at\" id=\"f2\" src=\"http://localhost:" + std::to_string(otherSite_.Port()) +
           "/other\" style=\"left:300px;top:20px;width:260px;height:160px;border:0\"></iframe>";
  }

  HWND FindProbeButton() const {
    for (HWND box = FindWindowExW(browser_->HeaderStrip(), nullptr, L"KeloPictureBox", nullptr); box;
         box = FindWindowExW(browser_->HeaderStrip(), box, L"KeloPictureBox", nullptr))
      if (PlacedAt(box, 711, 31)) return box;
    return nullptr;
  }
  // A field of the probe panel by its place in the panel.
  HWND Field(int x, int y) const {
    HWND panel = browser_->ProbePanel();
    for (HWND edit = FindWindowExW(panel, nullptr, L"Edit", nullptr); edit;
         edit = FindWindowExW(panel, edit, L"Edit", nullptr))
      if (PlacedAt(edit, x, y)) return edit;
    return nullptr;
  }
  HWND NameField() const { return Field(36, 5); }
  HWND IdField() const { return Field(151, 5); }
  HWND OuterHtmlField() const { return Field(293, 5); }
  Fields Read() const {
    return {browser_->Text(NameField()),   browser_->Text(IdField()),      browser_->Text(OuterHtmlField()),
            browser_->Text(Field(36, 29)), browser_->Text(Field(151, 29)), browser_->Text(Field(293, 29)),
            browser_->Text(Field(334, 30))};
  }

  // The probe button's messages as the system sends them while the button
  // holds the capture: in the button's client coordinates, wherever the
  // pointer is.
  void PostToButton(UINT message, WPARAM keys) const {
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(button_, &at);
    PostMessageW(button_, message, keys, MAKELPARAM(static_cast<short>(at.x), static_cast<short>(at.y)));
  }
  void Press() const {
    RECT r;
    GetWindowRect(button_, &r);
    PlacePointer({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    PostToButton(WM_LBUTTONDOWN, MK_LBUTTON);
  }
  // Moves the pointer to a point of the browser area's client area.
  void MoveInView(int x, int y) const {
    POINT at{x, y};
    ClientToScreen(browser_->BrowserArea(), &at);
    MoveTo(at);
  }
  void MoveTo(POINT screen) const {
    PlacePointer(screen);
    PostToButton(WM_MOUSEMOVE, MK_LBUTTON);
  }
  // The X server reports each warp of the pointer to the program whose
  // window is under it, which may put the pointer back at an earlier warp's
  // place when it reads that report late: the pointer is placed again until
  // it stays where it was put.
  static void PlacePointer(POINT screen) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      SetCursorPos(screen.x, screen.y);
      Sleep(100);
      POINT now;
      if (GetCursorPos(&now) && now.x == screen.x && now.y == screen.y) return;
    }
  }
  void Release() const { PostToButton(WM_LBUTTONUP, 0); }

  // Waits for the fields to show `expected`; the last reading otherwise.
  Fields WaitForFields(const Fields& expected, DWORD timeoutMs = 20000) const {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
      const Fields now = Read();
      if (now == expected || GetTickCount64() > end) return now;
      Sleep(50);
    }
  }
  bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000) const {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
      if (GetTickCount64() > end) return false;
      Sleep(50);
    }
    return true;
  }
  // With KELO_PROBE_SCREENSHOT set to a file path, the screen as it is now
  // (a probe in progress) is saved there, for a person to look at.
  static void SaveScreenshot() {
    char path[MAX_PATH * 2] = {};
    if (!GetEnvironmentVariableA("KELO_PROBE_SCREENSHOT", path, sizeof path)) return;
    const std::string program = testing_support::RunDirectory() + "\\screenshot.exe";
    const std::string commandLine = "\"" + program + "\" \"" + path + "\"";
    const auto result = testing_support::RunProgram(std::wstring(commandLine.begin(), commandLine.end()));
    EXPECT_TRUE(result.started && result.exitCode == 0) << "screenshot of the probe to " << path;
  }
  // The outline window while it shows, or null.
  HWND Outline() const { return poke::FindTopLevel("KeloProbeOutline", "", browser_->ProcessId()); }

  testing_support::HttpServer server_;
  testing_support::HttpServer otherSite_;
  RunDirectory run_;
  std::unique_ptr<RunningBrowser> browser_;
  HWND button_ = nullptr;
};

TEST_F(BrowserProbe, FieldsAndOutlineFollowTheElementUnderThePointer) {
  Press();
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(browser_->ProbePanel()) != FALSE; })) << "the panel shows";

  struct Case {
    const char* what;
    int x, y;  // in the view
    Fields fields;
    RECT outline;  // in the view
  };
  const Case cases[] = {
      {"an element with name and id", 45, 35, {"user", "u1", kInput, "150×24", "40，30", "1", ""}, {40, 30, 190, 54}},
      {"an element without name or id", 100, 110, {"", "", kBlock, "200×50", "40，90", "1", ""}, {40, 90, 240, 140}},
      // The frame's element at (20, 40) inside the frame at (300, 20).
      {"an element inside a same-origin frame",
       330,
       65,
       {"q", "inner-q", kInnerInput, "100×22", "20，40", "1/1", kFrame},
       {320, 60, 420, 82}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveInView(c.x, c.y);
    EXPECT_EQ(WaitForFields(c.fields), c.fields);
    HWND outline = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      outline = Outline();
      if (!outline) return false;
      RECT at;
      GetWindowRect(outline, &at);
      RECT expected = c.outline;
      MapWindowPoints(browser_->BrowserArea(), nullptr, reinterpret_cast<POINT*>(&expected), 2);
      return EqualRect(&at, &expected) != FALSE;
    })) << "the outline lies over the element";
    EXPECT_TRUE(GetWindowLongW(outline, GWL_EXSTYLE) & WS_EX_TRANSPARENT) << "the mouse goes through it";
  }
  SaveScreenshot();

  SCOPED_TRACE("the pointer outside the browser area");
  RECT panel;
  GetWindowRect(browser_->ProbePanel(), &panel);
  MoveTo({panel.left + 5, panel.top + 3});
  EXPECT_EQ(WaitForFields({}), Fields{});
  EXPECT_TRUE(WaitUntil([&] { return Outline() == nullptr; })) << "no outline outside the view";

  MoveInView(45, 35);
  EXPECT_EQ(WaitForFields({"user", "u1", kInput, "150×24", "40，30", "1", ""}).name, "user");
  ASSERT_TRUE(WaitUntil([&] { return Outline() != nullptr; }));
  Release();
  EXPECT_TRUE(WaitUntil([&] { return Outline() == nullptr; })) << "the outline goes at the release";
  MoveInView(100, 110);
  PostToButton(WM_MOUSEMOVE, 0);
  Sleep(1500);
  EXPECT_EQ(Read().name, "user") << "moves after the release measure nothing";
}

TEST_F(BrowserProbe, FrameOfAnotherSiteGivesTheFailureAnswersAndTheFrameElement) {
  const std::string url = server_.Url("/cross");
  const std::wstring address(url.begin(), url.end());
  SendMessageW(browser_->AddressBox(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(address.c_str()));
  poke::PressKey(browser_->AddressBox(), VK_RETURN);
  ASSERT_TRUE(browser_->WaitForStatus("cross page")) << browser_->Text(browser_->StatusBar());
  // The other site's page is in its frame once it has been asked for.
  ASSERT_TRUE(WaitUntil([&] { return otherSite_.Count("/other") > 0; }));
  Sleep(1000);

  Press();
  MoveInView(330, 65);
  const Fields expected{"", "", "undefined", "undefined×undefined", "0，0", "1/1", CrossFrame()};
  EXPECT_EQ(WaitForFields(expected), expected);
  Release();
}

TEST_F(BrowserProbe, DoubleClickOnAFieldCopiesExactlyItsText) {
  Press();
  MoveInView(45, 35);
  ASSERT_EQ(WaitForFields({"user", "u1", kInput, "150×24", "40，30", "1", ""}).outerHtml, kInput);
  Release();

  const struct {
    const char* what;
    HWND field;
    std::string text;
  } cases[] = {{"name", NameField(), "user"}, {"id", IdField(), "u1"}, {"outer HTML", OuterHtmlField(), kInput}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(toolkit::PutTextOnClipboard("before the double-click"));
    poke::DoubleClick(c.field, 10, 8);
    EXPECT_TRUE(WaitUntil([&] { return toolkit::ClipboardText() == c.text; })) << toolkit::ClipboardText();
    const DWORD length = static_cast<DWORD>(toolkit::TextToWide(c.text).size());
    DWORD selection = 0;
    EXPECT_TRUE(WaitUntil([&] {
      selection = static_cast<DWORD>(SendMessageW(c.field, EM_GETSEL, 0, 0));
      return LOWORD(selection) == 0 && HIWORD(selection) == length;
    })) << "the whole text selected: "
        << LOWORD(selection) << ".." << HIWORD(selection) << " of " << length;
    EXPECT_EQ(browser_->Text(c.field), c.text) << "the field keeps its text";
  }
}

TEST_F(BrowserProbe, ClosingThePanelGivesItsRowsBackAndProbingTakesThemAgain) {
  RECT window;
  GetWindowRect(browser_->Main(), &window);
  const int height = window.bottom - window.top, width = window.right - window.left;
  const auto browserHeight = [&] {
    const RECT r = poke::PlaceOf(browser_->BrowserArea());
    return static_cast<int>(r.bottom - r.top);
  };
  const int withoutPanel = height - 73 - 28;

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    Press();
    // The layout moves the browser area first, then the panel.
    ASSERT_TRUE(WaitUntil([&] {
      const RECT placed = poke::PlaceOf(browser_->ProbePanel());
      return IsWindowVisible(browser_->ProbePanel()) && browserHeight() == withoutPanel - 55 &&
             placed.bottom - placed.top == 55;
    })) << browserHeight();
    const RECT panel = poke::PlaceOf(browser_->ProbePanel());
    EXPECT_EQ(panel.top, 73 + withoutPanel - 55 + 1);
    EXPECT_EQ(panel.bottom - panel.top, 55);
    EXPECT_EQ(panel.right - panel.left, width - 4);
    EXPECT_TRUE(PlacedAt(browser_->Button("关闭面板"), width - 4 - 27, 16));
    EXPECT_EQ(poke::PlaceOf(OuterHtmlField()).right - poke::PlaceOf(OuterHtmlField()).left, width - 4 - 293 - 30);
    EXPECT_EQ(poke::PlaceOf(Field(334, 30)).right - poke::PlaceOf(Field(334, 30)).left, width - 4 - 334 - 30);
    Release();

    poke::Click(browser_->Button("关闭面板"));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(browser_->ProbePanel()) && browserHeight() == withoutPanel; }))
        << browserHeight();
  }
}

}  // namespace
