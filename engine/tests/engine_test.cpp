// node.dll against a real Chromium and real pages served on 127.0.0.1.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node_api.h"
#include "engine/support/text_utf.h"
#include "engine/tests/engine_calls.h"
#include "tests/support/child_process.h"
#include "tests/support/http_server.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_paths.h"

namespace {

using engine_tests::Eval;
using engine_tests::LoadAndWait;
using engine_tests::WaitFor;
using engine_tests::Wide;
using testing_support::HttpResponse;
using testing_support::HttpServer;

// The browser processes a program started (browser, renderers and helpers):
// their command lines carry the user-data folder, which carries its id. The
// engine's guard shell names the folder too, but is no browser: it must
// outlive the browser to remove the folder.
std::string BrowserPattern(unsigned long processId) {
  return "'^[^ ]*chrom[^ ]* .*user-data-dir=[^ ]*kelo-engine-" + std::to_string(processId) + "-'";
}

int BrowsersOf(unsigned long processId) {
  return std::atoi(testing_support::RunShell("pgrep -f " + BrowserPattern(processId) + " | wc -l").c_str());
}

// The temp folder holding a running browser's single-instance socket, named
// by a link in its user-data folder; empty when there is none.
std::string SocketFolderOf(unsigned long processId) {
  std::string link = testing_support::RunShell(
      "for d in $(pgrep -af " + BrowserPattern(processId) +
      " | grep -o 'user-data-dir=[^ ]*' | cut -d= -f2 | sort -u); do readlink \"$d/SingletonSocket\"; done");
  while (!link.empty() && link.back() == '\n') link.pop_back();
  const size_t slash = link.rfind("/SingletonSocket");
  return slash == std::string::npos || slash == 0 ? std::string() : link.substr(0, slash);
}

bool UnixPathExists(const std::string& path) {
  return testing_support::RunShell("[ -e '" + path + "' ] && echo yes") == "yes\n";
}

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

std::wstring UserDataPattern(unsigned long processId) {
  return TempFolder() + L"kelo-engine-" + std::to_wstring(processId) + L"-*";
}

// Whether a program's user-data folder is still in the temp folder.
bool UserDataFolderOf(unsigned long processId) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(UserDataPattern(processId).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

// What is left of a program's user-data folder, and which browser-like
// processes still run: said when the folder outlives its program.
std::string LeftoversOf(unsigned long processId) {
  std::string out;
  std::function<void(const std::wstring&, int)> list = [&](const std::wstring& folder, int depth) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      SYSTEMTIME written;
      FileTimeToSystemTime(&found.ftLastWriteTime, &written);
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "%02u:%02u:%02u.%03u ", written.wHour, written.wMinute, written.wSecond,
                    written.wMilliseconds);
      out += std::string(depth * 2, ' ') + stamp + engine::WideToUtf8(name) + "\n";
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && depth < 2) list(folder + L"\\" + name, depth + 1);
    } while (FindNextFileW(find, &found));
    FindClose(find);
  };
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(UserDataPattern(processId).c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    out += engine::WideToUtf8(found.cFileName) + ":\n";
    list(TempFolder() + found.cFileName, 1);
    FindClose(find);
  }
  return out + testing_support::RunShell("date +%T.%N; ps -eo pid,ppid,etime,args | grep -i '[c]hrom\\|[b]ash -c'");
}

// The view waits for a page that never comes: it stays loading; the
// browser holds scripts back meanwhile, so a script gives up in bounded
// time, and works again once the load is stopped.
void ExpectWaitingForAPageThatNeverComes(wkeWebView view) {
  EXPECT_FALSE(WaitFor([&] { return wkeIsLoadingCompleted(view) & 0xFF; }, 1500));
  EXPECT_TRUE(wkeIsLoading(view) & 0xFF);
  const DWORD start = GetTickCount();
  EXPECT_EQ(Eval(view, L"return 2+2"), "undefined");
  EXPECT_LT(GetTickCount() - start, 12000u);
  wkeStopLoading(view);
  EXPECT_EQ(Eval(view, L"return 2+2"), "4");
}

class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wkeInitialize(); }
  static void TearDownTestSuite() { wkeFinalize(); }

  void SetUp() override {
    ASSERT_TRUE(wkeIsInitialize() & 0xFF) << "the engine did not start";
    ASSERT_TRUE(server.Running());
    view = wkeCreateWebView();
    ASSERT_NE(view, 0u);
  }
  void TearDown() override { wkeDestroyWebView(view); }

  HttpServer server;
  wkeWebView view = 0;
};

TEST_F(EngineTest, LoadsPagesWithChineseTitlesAndKeepsHistory) {
  server.Serve("/a", testing_support::Page("text/html; charset=utf-8", u8"<title>页面甲</title><p>a</p>"));
  server.Serve("/b", testing_support::Page("text/html; charset=gbk", "<title>\xD2\xD2</title><p>b</p>"));  // 乙 in GBK
  ASSERT_TRUE(LoadAndWait(view, server.Url("/a")));
  EXPECT_TRUE(wkeIsLoadingSucceeded(view) & 0xFF);
  EXPECT_FALSE(wkeIsLoadingFailed(view) & 0xFF);
  EXPECT_TRUE(wkeIsDocumentReady(view) & 0xFF);
  EXPECT_EQ(std::string(wkeGetURL(view)), server.Url("/a"));
  EXPECT_EQ(engine::WideToUtf8(wkeGetTitleW(view)), u8"页面甲");
  EXPECT_NE(std::string(wkeGetSource(view)).find("<p>a</p>"), std::string::npos);
  EXPECT_FALSE(wkeCanGoBack(view) & 0xFF);

  ASSERT_TRUE(LoadAndWait(view, server.Url("/b?x=1#part")));
  EXPECT_EQ(engine::WideToUtf8(wkeGetTitleW(view)), u8"乙");
  EXPECT_EQ(std::string(wkeGetURL(view)), server.Url("/b?x=1#part"));
  ASSERT_TRUE(wkeCanGoBack(view) & 0xFF);
  ASSERT_TRUE(wkeGoBack(view) & 0xFF);
  ASSERT_TRUE(WaitFor(
      [&] { return std::string(wkeGetURL(view)) == server.Url("/a") && (wkeIsLoadingCompleted(view) & 0xFF); }));
  ASSERT_TRUE(wkeCanGoForward(view) & 0xFF);
  ASSERT_TRUE(wkeGoForward(view) & 0xFF);
  // Reloading is asked of a page that is there: a reload asked while the
  // browser still brings the page back may be dropped by it.
  EXPECT_TRUE(WaitFor([&] {
    return std::string(wkeGetURL(view)) == server.Url("/b?x=1#part") && (wkeIsLoadingCompleted(view) & 0xFF);
  }));
  EXPECT_FALSE(wkeCanGoForward(view) & 0xFF);

  const int loads = server.Count("/b?x=1");
  wkeReload(view);
  EXPECT_TRUE(WaitFor([&] { return server.Count("/b?x=1") == loads + 1 && (wkeIsLoadingCompleted(view) & 0xFF); }));
}

TEST_F(EngineTest, ScriptsAnswerWithTheStringFormOfTheirReturn) {
  ASSERT_TRUE(LoadAndWait(view, "about:blank"));
  struct Case {
    const wchar_t* script;
    const char* answer;
  } cases[] = {
      {L"return 1+2", "3"},
      {L"return '中文 text'", u8"中文 text"},
      {L"var text = 'a'; text += 'b'; return text;", "ab"},
      {L"return", "undefined"},
      {L"return null", "null"},
      {L"return {}", "[object Object]"},
      {L"return [1,2]", "1,2"},
      {L"throw new Error('boom')", "undefined"},
      {L"return (", "undefined"},  // does not compile
      {L"return 1 // a comment at the end", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(view, c.script), c.answer) << engine::WideToUtf8(c.script);
  EXPECT_EQ(std::string(engine::WideToUtf8(jsToStringW(wkeGlobalExec(view), wkeRunJS(view, u8"return '中'")))), u8"中");
  // Frame 0 and the main frame's handle both reach the main frame, whatever the closure flag.
  const wkeWebFrameHandle main = wkeWebFrameGetMainFrame(view);
  ASSERT_NE(main, 0u);
  EXPECT_TRUE(wkeIsMainFrame(view, main) & 0xFF);
  for (int closure : {0, 1}) {
    EXPECT_EQ(engine::WideToUtf8(jsToStringW(wkeGetGlobalExecByFrame(view, main),
                                             wkeRunJsByFrame(view, main, "var text = 5; return text;", closure))),
              "5");
    EXPECT_EQ(engine::WideToUtf8(jsToStringW(0, wkeRunJsByFrame(view, 0, "return 6", closure))), "6");
  }
}

std::vector<wkeWebFrameHandle> readyFrames;

void WKE_CALL OnFrameReady(wkeWebView, void*, wkeWebFrameHandle frame) { readyFrames.push_back(frame); }

TEST_F(EngineTest, ScriptsRunInASameOriginInlineFrame) {
  server.Serve("/outer", testing_support::Page("text/html", "<title>outer</title><iframe src='/inner'></iframe>"));
  server.Serve("/inner", testing_support::Page("text/html; charset=utf-8", u8"<title>inner</title><p id=p>框架</p>"));
  readyFrames.clear();
  wkeOnDocumentReady2(view, &OnFrameReady, nullptr);
  ASSERT_TRUE(LoadAndWait(view, server.Url("/outer")));
  wkeWebFrameHandle inner = 0;
  ASSERT_TRUE(WaitFor([&] {
    for (wkeWebFrameHandle frame : readyFrames)
      if (!(wkeIsMainFrame(view, frame) & 0xFF)) inner = frame;
    return inner != 0;
  }));
  EXPECT_FALSE(wkeIsWebRemoteFrame(view, inner) & 0xFF);
  EXPECT_EQ(std::string(wkeGetFrameUrl(view, inner)), server.Url("/inner"));
  for (int closure : {0, 1}) {
    const jsValue value =
        wkeRunJsByFrame(view, inner, "return document.title + ':' + document.getElementById('p').textContent", closure);
    EXPECT_EQ(engine::WideToUtf8(jsToStringW(wkeGetGlobalExecByFrame(view, inner), value)), u8"inner:框架");
  }
  EXPECT_EQ(Eval(view, L"return document.title"), "outer");
  wkeOnDocumentReady2(view, nullptr, nullptr);
}

TEST_F(EngineTest, HtmlWithBaseUrlIsAnsweredByTheEngineAndPostSendsItsBody) {
  server.Serve("/style.css", testing_support::Page("text/css", "p{color:rgb(1,2,3)}"));
  const std::string base = server.Url("/virtual/page.html");
  wkeLoadHtmlWithBaseUrl(view, u8"<link rel=stylesheet href='/style.css'><p id=p>基</p>", base.c_str());
  ASSERT_TRUE(WaitFor([&] { return wkeIsLoadingCompleted(view) & 0xFF; }));
  EXPECT_EQ(Eval(view, L"return location.href"), base);
  EXPECT_EQ(Eval(view, L"return document.getElementById('p').textContent"), u8"基");
  EXPECT_EQ(Eval(view, L"return getComputedStyle(document.getElementById('p')).color"), "rgb(1, 2, 3)");
  EXPECT_EQ(server.Count("/virtual/page.html"), 0) << "the page itself must not reach the server";

  server.Serve("/form", testing_support::Page("text/html", "<p>posted</p>"));
  const std::string body = "name=%E4%B8%AD&x=1";
  wkePostURLW(view, Wide(server.Url("/form")).c_str(), body.data(), static_cast<int>(body.size()));
  ASSERT_TRUE(WaitFor([&] { return server.Count("/form") == 1 && (wkeIsLoadingCompleted(view) & 0xFF); }));
  // Not simply the last request: the browser may still ask for the earlier
  // page's icon while the post goes out.
  const auto requests = server.Requests();
  const auto posted = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/form"; });
  ASSERT_NE(posted, requests.end());
  EXPECT_EQ(posted->method, "POST");
  EXPECT_EQ(posted->body, body);
  const auto type = posted->headers.find("content-type");
  ASSERT_NE(type, posted->headers.end());
  EXPECT_EQ(type->second, "application/x-www-form-urlencoded");

  wkeLoadHTMLW(view, L"<title>直接</title><b>html</b>");
  EXPECT_TRUE(wkeIsLoadingCompleted(view) & 0xFF);
  EXPECT_EQ(engine::WideToUtf8(wkeGetTitleW(view)), u8"直接");
}

TEST_F(EngineTest, EngineStringsRoundTrip) {
  const wkeString s = wkeCreateStringW(L"中文abc", 5);
  EXPECT_STREQ(wkeGetStringW(s), L"中文abc");
  EXPECT_STREQ(wkeGetString(s), u8"中文abc");
  wkeSetStringW(s, L"xyz-ignored", 3);
  EXPECT_STREQ(wkeGetStringW(s), L"xyz");
  wkeSetStringW(s, nullptr, 0);
  EXPECT_STREQ(wkeGetString(s), "");
  wkeDeleteString(s);
  EXPECT_EQ(wkeGetStringW(s), nullptr);
  EXPECT_EQ(wkeGetString(0), nullptr);
}

struct PaintLog {
  int calls = 0;
  RECT last{};
  HDC dc = nullptr;
};

void WKE_CALL OnPaint(wkeWebView, void* param, HDC dc, int x, int y, int cx, int cy) {
  auto* log = static_cast<PaintLog*>(param);
  ++log->calls;
  log->last = RECT{x, y, x + cx, y + cy};
  log->dc = dc;
}

TEST_F(EngineTest, PaintsThePageIntoTheViewBitmap) {
  PaintLog log;
  wkeOnPaintUpdated(view, &OnPaint, &log);
  wkeResize(view, 200, 100);
  EXPECT_EQ(wkeGetWidth(view), 200);
  EXPECT_EQ(wkeGetHeight(view), 100);
  wkeLoadHTMLW(view, L"<body style='margin:0;background:rgb(10,200,30)'><div style='height:300px;width:500px'></div>");
  ASSERT_TRUE(WaitFor([&] { return log.calls > 0; })) << "no paint update came";
  EXPECT_EQ(log.dc, wkeGetViewDC(view));
  EXPECT_LE(log.last.right, 200);
  EXPECT_LE(log.last.bottom, 100);
  EXPECT_EQ(wkeGetContentWidth(view), 500);
  EXPECT_EQ(wkeGetContentHeight(view), 300);

  std::vector<uint32_t> pixels(200 * 100, 0);
  wkePaint(view, pixels.data(), 0);
  EXPECT_EQ(pixels[0], 0xFF0AC81Eu);               // BGRA of rgb(10,200,30), opaque
  EXPECT_EQ(pixels[50 * 200 + 150], 0xFF0AC81Eu);  // clear of the scroll bars
  const COLORREF viaDc = GetPixel(wkeGetViewDC(view), 5, 5);
  EXPECT_EQ(viaDc, RGB(10, 200, 30));

  // A change paints again, and only its part when the rest stays.
  const int before = log.calls;
  Eval(view,
       L"var "
       L"d=document.createElement('div');d.style.cssText='position:absolute;left:20px;top:10px;width:30px;height:20px;"
       L"background:#000';document.body.appendChild(d);return 1");
  ASSERT_TRUE(WaitFor([&] { return log.calls > before; }));
  EXPECT_LE(log.last.left, 20);
  EXPECT_GE(log.last.right, 50);
  EXPECT_GE(log.last.left, 0);
  EXPECT_LE(log.last.right, 80);
  EXPECT_LE(log.last.bottom, 64);
  wkeOnPaintUpdated(view, nullptr, nullptr);

  // A transparent view keeps the page's alpha: clear where nothing is drawn.
  wkeSetTransparent(view, true);
  wkeLoadHTMLW(view,
               L"<body style='margin:0;background:transparent'><div "
               L"style='width:50px;height:50px;background:rgb(255,0,0)'></div>");
  wkePaint(view, pixels.data(), 0);
  EXPECT_EQ(pixels[10 * 200 + 10], 0xFFFF0000u);
  EXPECT_EQ(pixels[80 * 200 + 150] >> 24, 0u);
  wkeSetTransparent(view, false);
  wkePaint(view, pixels.data(), 0);
  EXPECT_EQ(pixels[80 * 200 + 150], 0xFFFFFFFFu);
}

// The pixel (BGRA) at x, y of the 32-bit DIB section selected into `dc`.
uint32_t PixelOfDc(HDC dc, int x, int y) {
  DIBSECTION section{};
  if (GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof(section), &section) != sizeof(section) ||
      !section.dsBm.bmBits || section.dsBm.bmBitsPixel != 32)
    return 0xDEADBEEF;
  GdiFlush();
  const auto* row =
      static_cast<const uint8_t*>(section.dsBm.bmBits) + static_cast<size_t>(y) * section.dsBm.bmWidthBytes;
  uint32_t pixel;
  std::memcpy(&pixel, row + x * 4, 4);
  return pixel;
}

// Zoomed, the browser sends frames of the page's CSS pixels, fewer than the
// view has: they are drawn at the view's size, never dropped.
TEST_F(EngineTest, AZoomedPageIsDrawnLarger) {
  wkeResize(view, 200, 100);
  wkeLoadHTMLW(view,
               L"<body style='margin:0;overflow:hidden;background:rgb(0,0,255)'>"
               L"<div style='width:100px;height:100px;background:rgb(0,255,0)'></div>"
               L"<div id=n style='position:fixed;right:0;bottom:0;width:1px;height:1px'></div>");
  // The view's own picture, as the frames the browser sends leave it. The
  // browser sends a frame when the page changes, and not always after a
  // resize alone: a pixel in a corner changes while the test waits.
  int nudges = 0;
  const auto shownAt = [&](int x) {
    Eval(view, nudges++ % 2 ? L"n.style.background='#000';return 1" : L"n.style.background='#fff';return 1");
    return PixelOfDc(wkeGetViewDC(view), x, 50);
  };
  ASSERT_TRUE(WaitFor([&] { return shownAt(120) == 0xFF0000FFu; })) << std::hex << shownAt(120);
  // At 150 % the 100 CSS pixels of green cover 150 of the view's.
  wkeSetZoomFactor(view, 1.5f);
  EXPECT_TRUE(WaitFor([&] { return shownAt(120) == 0xFF00FF00u && shownAt(180) == 0xFF0000FFu; }))
      << std::hex << shownAt(120) << " " << shownAt(180);
}

// Layered windows (UpdateLayeredWindow with per-pixel alpha) and alpha
// blending take colours already multiplied by their alpha: a transparent
// view hands its pictures over that way, in the paint routine's DC and in
// wkePaint alike.
TEST_F(EngineTest, TransparentViewsHandOverPremultipliedPixels) {
  PaintLog log;
  wkeOnPaintUpdated(view, &OnPaint, &log);
  wkeResize(view, 120, 80);
  wkeSetTransparent(view, true);
  wkeLoadHTMLW(view,
               L"<body style='margin:0;background:transparent'>"
               L"<div style='width:60px;height:80px;background:rgba(255,128,0,0.5)'></div>");
  // Half of rgb(255,128,0) over nothing: blue 0, green about 64, red about
  // 128, alpha about 128 (the browser rounds its alpha to a byte).
  auto premultiplied = [](uint32_t pixel) {
    const int b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF, a = pixel >> 24;
    return std::abs(a - 128) <= 2 && b == 0 && std::abs(g - a / 2) <= 2 && std::abs(r - a) <= 1;
  };
  ASSERT_TRUE(WaitFor([&] { return log.calls > 0 && (PixelOfDc(log.dc, 30, 40) >> 24) != 0xFF; }))
      << "no transparent paint update came";
  EXPECT_TRUE(WaitFor([&] { return premultiplied(PixelOfDc(log.dc, 30, 40)); }))
      << std::hex << PixelOfDc(log.dc, 30, 40);
  EXPECT_EQ(PixelOfDc(log.dc, 100, 40), 0u) << "nothing drawn: every channel clear";

  std::vector<uint32_t> pixels(120 * 80, 0xFFFFFFFF);
  wkePaint(view, pixels.data(), 0);
  EXPECT_TRUE(premultiplied(pixels[40 * 120 + 30])) << std::hex << pixels[40 * 120 + 30];
  EXPECT_EQ(pixels[40 * 120 + 100], 0u);
  // What wkePaint took is the view's picture now, for the next layered update too.
  EXPECT_TRUE(premultiplied(PixelOfDc(wkeGetViewDC(view), 30, 40)))
      << std::hex << PixelOfDc(wkeGetViewDC(view), 30, 40);
  wkeOnPaintUpdated(view, nullptr, nullptr);
}

TEST_F(EngineTest, ClicksAndKeysArriveWithTheirCoordinatesButtonsAndText) {
  wkeLoadHTMLW(
      view,
      L"<body style='margin:0'><input id=i style='position:absolute;left:0;top:0;width:200px;height:30px'>"
      L"<script>window.log=[];['mousedown','mouseup','click','dblclick','contextmenu','keydown'].forEach(function(t){"
      L"addEventListener(t,function(e){log.push(t+':'+(e.key?e.key:(e.clientX+','+e.clientY+','+e.button)))},true)})</"
      L"script>");
  // left click into the input, then type
  EXPECT_TRUE(wkeFireMouseEvent(view, WM_LBUTTONDOWN, 30, 15, MK_LBUTTON) & 0xFF);
  EXPECT_TRUE(wkeFireMouseEvent(view, WM_LBUTTONUP, 30, 15, 0) & 0xFF);
  EXPECT_EQ(Eval(view, L"return document.activeElement.id"), "i");
  wkeFireKeyDownEvent(view, 'A', 0, 0);
  wkeFireKeyPressEvent(view, 'a', 0, 0);
  wkeFireKeyUpEvent(view, 'A', 0, 0);
  wkeFireKeyPressEvent(view, L'中', 0, 0);
  wkeFireKeyDownEvent(view, VK_BACK, 0, 0);
  wkeFireKeyUpEvent(view, VK_BACK, 0, 0);
  wkeFireKeyPressEvent(view, L'b', 0, 0);
  EXPECT_EQ(Eval(view, L"return document.getElementById('i').value"), "ab");
  // right button at another place
  wkeFireMouseEvent(view, WM_RBUTTONDOWN, 120, 80, MK_RBUTTON);
  wkeFireMouseEvent(view, WM_RBUTTONUP, 120, 80, 0);
  const std::string log = Eval(view, L"return log.join(' ')");
  EXPECT_NE(log.find("mousedown:30,15,0"), std::string::npos) << log;
  EXPECT_NE(log.find("click:30,15,0"), std::string::npos) << log;
  EXPECT_NE(log.find("keydown:a"), std::string::npos) << log;
  EXPECT_NE(log.find("keydown:Backspace"), std::string::npos) << log;
  EXPECT_NE(log.find("mousedown:120,80,2"), std::string::npos) << log;
  EXPECT_NE(log.find("contextmenu:120,80,2"), std::string::npos) << log;
  // a double click and the wheel
  Eval(view, L"log=[];document.body.style.height='3000px';return 1");
  wkeFireMouseEvent(view, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
  wkeFireMouseEvent(view, WM_LBUTTONUP, 50, 50, 0);
  wkeFireMouseEvent(view, WM_LBUTTONDBLCLK, 50, 50, MK_LBUTTON);
  wkeFireMouseEvent(view, WM_LBUTTONUP, 50, 50, 0);
  EXPECT_NE(Eval(view, L"return log.join(' ')").find("dblclick:50,50,0"), std::string::npos);
  wkeFireMouseWheelEvent(view, 50, 50, -120, 0);  // towards the user: down
  EXPECT_TRUE(WaitFor([&] { return Eval(view, L"return scrollY > 0") == "true"; }));
}

TEST_F(EngineTest, TwoViewsWorkIndependently) {
  const wkeWebView other = wkeCreateWebView();
  ASSERT_NE(other, 0u);
  ASSERT_NE(other, view);
  server.Serve("/one", testing_support::Page("text/html", "<title>one</title>"));
  server.Serve("/two", testing_support::Page("text/html", "<title>two</title>"));
  wkeLoadURLW(view, Wide(server.Url("/one")).c_str());
  wkeLoadURLW(other, Wide(server.Url("/two")).c_str());
  ASSERT_TRUE(WaitFor([&] { return (wkeIsLoadingCompleted(view) & 0xFF) && (wkeIsLoadingCompleted(other) & 0xFF); }));
  EXPECT_EQ(Eval(view, L"return document.title"), "one");
  EXPECT_EQ(Eval(other, L"return document.title"), "two");
  wkeSetUserKeyValue(view, "k", reinterpret_cast<void*>(uintptr_t(0x1234)));
  EXPECT_EQ(wkeGetUserKeyValue(view, "k"), reinterpret_cast<void*>(uintptr_t(0x1234)));
  EXPECT_EQ(wkeGetUserKeyValue(other, "k"), nullptr);
  EXPECT_EQ(wkeGetUserKeyValue(view, "unset"), nullptr);
  wkeSetName(other, "second");
  EXPECT_STREQ(wkeGetName(other), "second");
  wkeDestroyWebView(other);
  EXPECT_EQ(Eval(view, L"return document.title"), "one");
}

TEST_F(EngineTest, BadHandlesAndStuckPagesGiveEmptyAnswers) {
  const wkeWebView gone = wkeCreateWebView();
  wkeDestroyWebView(gone);
  for (wkeWebView bad : {wkeWebView(0), gone, wkeWebView(987654)}) {
    EXPECT_EQ(wkeGetURL(bad), nullptr);
    EXPECT_EQ(wkeGetTitleW(bad), nullptr);
    EXPECT_FALSE(wkeIsLoadingCompleted(bad) & 0xFF);
    EXPECT_EQ(engine::WideToUtf8(jsToStringW(0, wkeRunJSW(bad, L"return 1"))), "undefined");
    EXPECT_EQ(wkeWebFrameGetMainFrame(bad), 0u);
    EXPECT_EQ(wkeGetViewDC(bad), nullptr);
    EXPECT_FALSE(wkeFireMouseEvent(bad, WM_LBUTTONDOWN, 1, 1, 0) & 0xFF);
    wkeLoadURLW(bad, L"about:blank");
    wkeResize(bad, 10, 10);
    wkePaint(bad, nullptr, 0);
  }
  EXPECT_EQ(jsToStringW(0, 0), nullptr);
  EXPECT_EQ(jsToStringW(0, 1ll << 40), nullptr);
  EXPECT_EQ(engine::WideToUtf8(jsToStringW(0, wkeRunJsByFrame(view, 424242, "return 1", 0))), "undefined");
  EXPECT_FALSE(wkeIsMainFrame(view, 424242) & 0xFF);
  EXPECT_EQ(wkeGetFrameUrl(view, 424242), nullptr);

  server.Serve("/never", testing_support::Hanging());
  server.Serve("/before", testing_support::Page("text/html", "<p>before</p>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/before")));
  wkeLoadURLW(view, Wide(server.Url("/never")).c_str());
  ExpectWaitingForAPageThatNeverComes(view);

  wkeLoadURLW(view, L"http://127.0.0.1:1/refused");
  ASSERT_TRUE(WaitFor([&] { return wkeIsLoadingCompleted(view) & 0xFF; }));
  EXPECT_TRUE(wkeIsLoadingFailed(view) & 0xFF);
  EXPECT_FALSE(wkeIsLoadingSucceeded(view) & 0xFF);
}

TEST_F(EngineTest, ALoadReplacedInFlightLeavesTheNewOneLoading) {
  // Two loads in a row: the browser may answer the first as aborted after
  // the second has begun; the view still waits for the second.
  server.Serve("/first", testing_support::Hanging());
  server.Serve("/second", testing_support::Hanging());
  server.Serve("/start", testing_support::Page("text/html", "<p>start</p>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/start")));
  wkeLoadURLW(view, Wide(server.Url("/first")).c_str());
  wkeLoadURLW(view, Wide(server.Url("/second")).c_str());
  ASSERT_TRUE(WaitFor([&] { return server.Count("/second") == 1; }));
  ExpectWaitingForAPageThatNeverComes(view);
}

TEST_F(EngineTest, ADeadRendererFailsFastAndTheProgramGoesOn) {
  server.Serve("/p", testing_support::Page("text/html", "<title>p</title>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/p")));
  wkeLoadURLW(view, L"chrome://crash");
  ASSERT_TRUE(WaitFor([&] { return Eval(view, L"return 1") == "undefined"; }, 20000));
  const DWORD start = GetTickCount();
  EXPECT_EQ(Eval(view, L"return 1"), "undefined");
  EXPECT_EQ(wkeGetTitleW(view), nullptr);
  EXPECT_LT(GetTickCount() - start, 2000u);
  // Another view of the same browser still works.
  const wkeWebView fresh = wkeCreateWebView();
  ASSERT_NE(fresh, 0u);
  EXPECT_EQ(Eval(fresh, L"return 'alive'"), "alive");
  wkeDestroyWebView(fresh);
}

TEST_F(EngineTest, AScriptThatTimedOutNeverRunsLater) {
  // The page's next document is held back until the test lets it go; a
  // script asked for meanwhile gives up, and must not run once it comes.
  auto release = std::make_shared<std::atomic<bool>>(false);
  struct Release {
    std::shared_ptr<std::atomic<bool>> flag;
    ~Release() { *flag = true; }  // the server's thread must end, whatever fails
  } releaseAtEnd{release};
  server.Serve("/start", testing_support::Page("text/html", "<p>start</p>"));
  server.Fallback([release](const testing_support::HttpRequest& request) {
    if (request.path == "/slow")
      while (!*release) Sleep(20);
    return testing_support::Page("text/html", "<p>" + request.path + "</p>");
  });
  ASSERT_TRUE(LoadAndWait(view, server.Url("/start")));
  wkeLoadURLW(view, Wide(server.Url("/slow")).c_str());
  ASSERT_TRUE(WaitFor([&] { return server.Count("/slow") == 1; }));
  EXPECT_EQ(Eval(view, L"new Image().src = '/ran?' + location.pathname; return 1"), "undefined");
  *release = true;
  ASSERT_TRUE(WaitFor([&] { return (wkeIsLoadingCompleted(view) & 0xFF) && Eval(view, L"return 1") == "1"; }));
  EXPECT_FALSE(WaitFor([&] { return server.Count("/ran?/start") + server.Count("/ran?/slow") > 0; }, 2000));
}

TEST_F(EngineTest, WindowChoresDoNotWaitOnABusyPage) {
  wkeSetUserAgentW(view, L"KeloTest/1.0");
  wkeLoadHTMLW(view, L"<title>busy</title><input id=i style='position:absolute;left:40px;top:20px;height:24px'>");
  Eval(view, L"document.getElementById('i').focus(); return 1");
  ASSERT_TRUE(WaitFor([&] { return wkeGetCaretRect(view).h > 0; }));
  // The page's script keeps its renderer busy for a long while.
  Eval(view, L"setTimeout(function(){var t=Date.now();while(Date.now()-t<10000);},0); return 1");
  Sleep(500);
  const DWORD start = GetTickCount();
  wkeSetFocus(view);
  const wkeRect caret = wkeGetCaretRect(view);
  const wchar_t* title = wkeGetTitleW(view);
  EXPECT_EQ(title ? engine::WideToUtf8(title) : "<null>", "busy");
  const char* agent = wkeGetUserAgent(view);
  EXPECT_EQ(std::string(agent ? agent : "<null>"), "KeloTest/1.0");
  wkeKillFocus(view);
  EXPECT_LT(GetTickCount() - start, 3000u) << "a chore waited for the page's script";
  EXPECT_GE(caret.x, 40);
  EXPECT_GT(caret.h, 0);
  // The page's own user agent is what the engine says it is.
  wkeSetUserAgentW(view, L"");
  EXPECT_TRUE(WaitFor([&] { return Eval(view, L"return navigator.userAgent") == wkeGetUserAgent(view); }));
}

TEST_F(EngineTest, ProgramScriptsAreNoUserGesturesButHostInputIs) {
  wkeLoadHTMLW(view,
               L"<body style='margin:0'><button style='position:absolute;left:0;top:0;width:100px;height:50px' "
               L"onclick='window.active=navigator.userActivation.isActive'>b</button>");
  EXPECT_EQ(Eval(view, L"return navigator.userActivation.isActive"), "false");
  EXPECT_EQ(Eval(view, L"return navigator.userActivation.hasBeenActive"), "false");
  EXPECT_FALSE(wkeIsProcessingUserGesture(view) & 0xFF);
  EXPECT_TRUE(wkeFireMouseEvent(view, WM_LBUTTONDOWN, 30, 15, MK_LBUTTON) & 0xFF);
  EXPECT_TRUE(wkeFireMouseEvent(view, WM_LBUTTONUP, 30, 15, 0) & 0xFF);
  EXPECT_TRUE(WaitFor([&] { return Eval(view, L"return window.active") == "true"; }));
}

void WKE_CALL NoteLoadResult(wkeWebView, void* results, wkeString, int result, wkeString) {
  static_cast<std::vector<int>*>(results)->push_back(result);
}

TEST_F(EngineTest, ACrashedRendererFailsItsLoadAndTheNextLoadOpensTheViewAgain) {
  server.Serve("/p", testing_support::Page("text/html", "<title>p</title>"));
  server.Serve("/q", testing_support::Page("text/html", "<title>q</title>"));
  ASSERT_TRUE(LoadAndWait(view, server.Url("/p")));
  std::vector<int> results;
  wkeOnLoadingFinish(view, &NoteLoadResult, &results);
  // The crash page's own navigation ends without a document; the page it
  // leaves crashes right after, which the view reports as its load failing.
  auto expectCrashed = [&] {
    ASSERT_TRUE(WaitFor([&] { return !results.empty() && results.back() == WKE_LOADING_FAILED; }));
    EXPECT_TRUE(wkeIsLoadingCompleted(view) & 0xFF);
    EXPECT_TRUE(wkeIsLoadingFailed(view) & 0xFF);
    EXPECT_FALSE(wkeIsLoadingSucceeded(view) & 0xFF);
    EXPECT_FALSE(wkeIsLoading(view) & 0xFF);
  };
  auto expectShown = [&](const char* path, const char* title) {
    ASSERT_TRUE(WaitFor([&] { return (wkeIsLoadingCompleted(view) & 0xFF) && !(wkeIsLoading(view) & 0xFF); }));
    EXPECT_TRUE(wkeIsLoadingSucceeded(view) & 0xFF);
    EXPECT_EQ(std::string(wkeGetURL(view)), server.Url(path));
    EXPECT_EQ(Eval(view, L"return document.title"), title);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), WKE_LOADING_SUCCEEDED);
  };
  wkeLoadURLW(view, L"chrome://crash");
  expectCrashed();
  // A reload loads the page that crashed, in a new renderer.
  const int served = server.Count("/p");
  results.clear();
  wkeReload(view);
  expectShown("/p", "p");
  EXPECT_EQ(server.Count("/p"), served + 1);
  // So does the next load after another crash.
  results.clear();
  wkeLoadURLW(view, L"chrome://crash");
  expectCrashed();
  results.clear();
  wkeLoadURLW(view, Wide(server.Url("/q")).c_str());
  expectShown("/q", "q");
  wkeOnLoadingFinish(view, nullptr, nullptr);
}

// The stand-in browsers this process started that run in a job object.
int StandInsInAJob() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID != GetCurrentProcessId() || lstrcmpiW(entry.szExeFile, L"chrome.exe") != 0) continue;
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID);
    BOOL inJob = FALSE;
    if (process && IsProcessInJob(process, nullptr, &inJob) && inJob) ++count;
    if (process) CloseHandle(process);
  }
  CloseHandle(snapshot);
  return count;
}

// Run in a child process by the lifecycle test below.
TEST(EngineChild, InitialiseUseFinalise) {
  if (!std::getenv("KELO_ENGINE_CHILD")) GTEST_SKIP() << "runs as a child of EngineLifecycle";
  const std::string mode = std::getenv("KELO_ENGINE_CHILD");
  if (mode == "ahead" || mode == "ahead-unused") wkeStartBrowserAhead();
  if (mode == "ahead-unused") {
    // The program ends before it ever starts the engine: the browser
    // started for it ends all the same.
    wkeFinalize();
    EXPECT_FALSE(wkeIsInitialize() & 0xFF);
    return;
  }
  wkeInitialize();
  ASSERT_TRUE(wkeIsInitialize() & 0xFF);
  const wkeWebView view = wkeCreateWebView();
  ASSERT_NE(view, 0u);
  EXPECT_EQ(Eval(view, L"return 40+2"), "42");
  // The Windows way's browser is the stand-in, held in the engine's job.
  EXPECT_EQ(StandInsInAJob(), std::getenv("KELO_ENGINE_WINDOWS_PATH") ? 1 : 0);
  if (std::string(std::getenv("KELO_ENGINE_CHILD")) == "browser-dies") {
    // The browser ends under the program: calls answer at once, emptily.
    testing_support::RunShell("pkill -f " + BrowserPattern(GetCurrentProcessId()));
    EXPECT_TRUE(WaitFor([&] { return Eval(view, L"return 1") == "undefined"; }, 15000));
    const DWORD start = GetTickCount();
    EXPECT_EQ(Eval(view, L"return 1"), "undefined");
    EXPECT_EQ(wkeGetTitleW(view), nullptr);
    EXPECT_EQ(wkeCreateWebView(), 0u);
    EXPECT_LT(GetTickCount() - start, 1000u);
  }
  if (std::string(std::getenv("KELO_ENGINE_CHILD")) == "hang") {
    std::puts("ready");
    std::fflush(stdout);
    Sleep(INFINITE);  // killed by the parent
  }
  wkeFinalize();
  EXPECT_FALSE(wkeIsInitialize() & 0xFF);
}

std::wstring SelfWithChildTest() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return L"\"" + std::wstring(path) + L"\" --gtest_filter=EngineChild.*";
}

// The two ways the engine starts its browser: under Wine Debian's chromium
// by a guard, and as on Windows an installed Chrome in a job object, here
// the stand-in (chrome_stand_in.exe beside the tests, which starts
// chromium) installed for the user, in a LocalAppData folder of the test's
// own. (Wine sets ProgramFiles afresh in every process.)
enum class StartPath { kWineGuard, kWindowsJob };

std::string StartPathName(const testing::TestParamInfo<StartPath>& info) {
  return info.param == StartPath::kWineGuard ? "WineGuard" : "WindowsJob";
}

class EngineLifecycle : public testing::TestWithParam<StartPath> {
 protected:
  void SetUp() override {
    if (GetParam() != StartPath::kWindowsJob) return;
    std::string folder = appData_.Path();
    for (const char* name : {"\\Google", "\\Chrome", "\\Application"})
      ASSERT_TRUE(CreateDirectoryA((folder += name).c_str(), nullptr)) << folder;
    char self[MAX_PATH] = {};
    const std::string tests(self, GetModuleFileNameA(nullptr, self, MAX_PATH));
    const std::string standIn = tests.substr(0, tests.find_last_of('\\') + 1) + "chrome_stand_in.exe";
    ASSERT_TRUE(CopyFileA(standIn.c_str(), (folder + "\\chrome.exe").c_str(), FALSE)) << standIn;
    hadAppData_ = GetEnvironmentVariableA("LocalAppData", appDataBefore_, sizeof appDataBefore_) > 0;
    SetEnvironmentVariableA("LocalAppData", appData_.Path().c_str());
    SetEnvironmentVariableA("KELO_ENGINE_WINDOWS_PATH", "1");
  }
  void TearDown() override {
    if (GetParam() != StartPath::kWindowsJob) return;
    SetEnvironmentVariableA("LocalAppData", hadAppData_ ? appDataBefore_ : nullptr);
    SetEnvironmentVariableA("KELO_ENGINE_WINDOWS_PATH", nullptr);
  }

 private:
  testing_support::ScratchFolder appData_;
  char appDataBefore_[MAX_PATH] = {};
  bool hadAppData_ = false;
};

INSTANTIATE_TEST_SUITE_P(, EngineLifecycle, testing::Values(StartPath::kWineGuard, StartPath::kWindowsJob),
                         StartPathName);

// Processes one after another, the browser started at wkeInitialize or ahead
// of it (used by the first view, or never used at all).
TEST_P(EngineLifecycle, ProcessesEachStartAndEndTheirOwnBrowser) {
  for (const char* mode : {"1", "1", "ahead", "ahead-unused"}) {
    SCOPED_TRACE(mode);
    SetEnvironmentVariableA("KELO_ENGINE_CHILD", mode);
    const auto child = testing_support::RunProgram(SelfWithChildTest(), 120000);
    ASSERT_TRUE(child.started);
    EXPECT_EQ(child.exitCode, 0u) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    // The browser's helper processes end moments after the browser itself.
    EXPECT_TRUE(WaitFor([&] { return BrowsersOf(child.processId) == 0; }, 15000)) << "a browser outlived its program";
    EXPECT_TRUE(WaitFor([&] { return !UserDataFolderOf(child.processId); }, 15000)) << "its user-data folder stayed:\n"
                                                                                    << LeftoversOf(child.processId);
  }
  SetEnvironmentVariableW(L"KELO_ENGINE_CHILD", nullptr);
}

TEST_P(EngineLifecycle, ABrowserThatDiesLeavesTheProgramUp) {
  SetEnvironmentVariableW(L"KELO_ENGINE_CHILD", L"browser-dies");
  const auto child = testing_support::RunProgram(SelfWithChildTest(), 120000);
  SetEnvironmentVariableW(L"KELO_ENGINE_CHILD", nullptr);
  ASSERT_TRUE(child.started);
  EXPECT_EQ(child.exitCode, 0u) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  // Removed by the guard: the dead browser's lock links point nowhere, and
  // Windows file calls under Wine do not even list such links.
  EXPECT_TRUE(WaitFor([&] { return !UserDataFolderOf(child.processId); }, 15000)) << "its user-data folder stayed:\n"
                                                                                  << LeftoversOf(child.processId);
}

TEST_P(EngineLifecycle, AKilledProgramLeavesNoBrowser) {
  SetEnvironmentVariableW(L"KELO_ENGINE_CHILD", L"hang");
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring line = SelfWithChildTest();
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info));
  CloseHandle(writeEnd);
  SetEnvironmentVariableW(L"KELO_ENGINE_CHILD", nullptr);
  std::string output;
  char buffer[512];
  DWORD n = 0;
  while (output.find("ready") == std::string::npos && ReadFile(readEnd, buffer, sizeof(buffer), &n, nullptr) && n > 0)
    output.append(buffer, n);
  ASSERT_NE(output.find("ready"), std::string::npos) << output;
  EXPECT_GT(BrowsersOf(info.dwProcessId), 0);
  const std::string socketFolder = SocketFolderOf(info.dwProcessId);
  EXPECT_TRUE(UnixPathExists(socketFolder)) << socketFolder;
  TerminateProcess(info.hProcess, 9);
  WaitForSingleObject(info.hProcess, 10000);
  EXPECT_TRUE(WaitFor([&] { return BrowsersOf(info.dwProcessId) == 0; }, 15000))
      << "the browser outlived a killed program";
  EXPECT_TRUE(WaitFor([&] { return !UserDataFolderOf(info.dwProcessId); }, 15000)) << "its user-data folder stayed:\n"
                                                                                   << LeftoversOf(info.dwProcessId);
  // A browser ended by a signal leaves its single-instance socket behind.
  EXPECT_FALSE(UnixPathExists(socketFolder)) << socketFolder;
  CloseHandle(readEnd);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
}

}  // namespace
