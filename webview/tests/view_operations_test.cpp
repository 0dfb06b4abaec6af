// View operations against a real page: text results, cookies, scripts and
// the whole-page capture.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/test_paths.h"
#include "webview/engine_library.h"
#include "webview/tests/engine_fixture.h"
#include "webview/text_conversions.h"

namespace webview::testing {
namespace {

using Operations = ViewTest;

// Narrow literals are compared with GetTitle's code page 936 result, so this file has to be
// compiled with 936 as its narrow character set. The u8 literals further down mark the places
// where UTF-8 bytes are meant.
TEST_F(Operations, TitlesAsTextAndAsUtf16Bytes) {
  ASSERT_TRUE(LoadPage(host_, "<html><head><title>中文页</title></head></html>"));
  EXPECT_EQ(host_.GetTitle(), "中文页");
  // GetTitleW keeps the terminator: (3 + 1) units of 2 bytes make 8. The size is asserted first
  // because memcmp reads all 8 bytes, the literal's own NUL included.
  const Bytes title = host_.GetTitleW();
  ASSERT_EQ(title.size(), 8u) << "three characters and the terminator";
  EXPECT_EQ(std::memcmp(title.data(), L"中文页", 8), 0);
}

// Takes three routes into the engine. RunScriptRaw hands its bytes over unconverted and so gets
// plain ASCII here, while RunScriptInFrame turns code page 936 into UTF-8 first. The results are
// script values, which need the view's global exec state to be read as text.
TEST_F(Operations, ScriptsAndEngineStringsKeepChineseText) {
  ASSERT_TRUE(LoadPage(host_, "<html><body></body></html>"));
  EXPECT_EQ(Evaluate(host_, "return '中文' + 1"), "中文1");
  EXPECT_EQ(WideToText(node::jsToStringW(host_.GetGlobalExec(), host_.RunScriptRaw("return 'raw'"))), "raw");
  EXPECT_EQ(WideToText(node::jsToStringW(host_.GetGlobalExec(),
                                         host_.RunScriptInFrame(host_.GetMainFrame(), "return '框架'", false))),
            "框架");

  const wkeString string = node::wkeCreateStringW(L"", 0);
  ASSERT_NE(string, 0u);
  EXPECT_EQ(EngineStringToText(string), "");
  // The text goes from code page 936 to UTF-16 on the way in and back again when read, so equality
  // proves both directions.
  SetEngineString(string, "引擎字符串");
  EXPECT_EQ(EngineStringToText(string), "引擎字符串");
  node::wkeDeleteString(string);
  // A zero handle has to read as empty text and not fail.
  EXPECT_EQ(EngineStringToText(0), "");
}

// The stored value is an address that must come back unchanged, which a store narrower than a
// pointer could not promise. A key that was never set reads as null, so a stored null cannot be
// told from a missing one.
TEST_F(Operations, UserValuesArePointerSized) {
  static int somewhere = 0;
  host_.SetUserValue("kelo-test", &somewhere);
  EXPECT_EQ(host_.GetUserValue("kelo-test"), &somewhere);
  EXPECT_EQ(host_.GetUserValue("never-set"), nullptr);
}

int WKE_CALL ServeCookiePage(wkeWebView, void* userValue, const char* url, wkeNetJob job) {
  if (std::string(url ? url : "") != "http://kelo.example/") return 0;
  auto* host = static_cast<WebViewHost*>(userValue);
  host->NetSetData(job, "<html><body>cookies</body></html>");
  host->NetSetMimeType(job, "text/html");
  return 1;
}

TEST_F(Operations, SetCookiesMakesOneCookiePerPieceWithoutSpaces) {
  host_.OnLoadUrlBegin(&ServeCookiePage, &host_);
  host_.LoadUrl("http://kelo.example/");
  // Readiness alone could still describe the document shown before the load, so the address is
  // checked along with it.
  ASSERT_TRUE(PumpUntil([&] { return host_.GetUrl() == "http://kelo.example/" && host_.IsDocumentReady(); }));
  const std::size_t calls = node::wkeSetCookie.CallCount();
  host_.SetCookies("http://kelo.example/", "a = 1; b=two words", "kelo.example");
  // "a = 1; b=two words" gives two pieces, a=1 and b=twowords, and one engine call for each. The
  // count is compared as a difference because earlier calls have been counted too.
  EXPECT_EQ(node::wkeSetCookie.CallCount(), calls + 2);
  const std::string cookies = Evaluate(host_, "return document.cookie");
  EXPECT_NE(cookies.find("a=1"), std::string::npos) << cookies;
  EXPECT_NE(cookies.find("b=twowords"), std::string::npos) << cookies;
  EXPECT_NE(host_.GetCookie().find("b=twowords"), std::string::npos) << host_.GetCookie();
}

TEST_F(Operations, TextArgumentsReachThePageConverted) {
  host_.SetUserAgent("Kelo 浏览器/1.0");
  // GetUserAgent does no conversion, so the UTF-16 text that was set comes back as UTF-8 bytes;
  // hence the u8 literal.
  EXPECT_EQ(host_.GetUserAgent(), std::string(u8"Kelo 浏览器/1.0")) << "the engine's own text, as is";

  testing_support::ScratchFolder folder;
  const std::string file = folder.File("页面.html");  // a code page 936 path
  ASSERT_TRUE(
      testing_support::WriteFileBytes(file, u8"<html><head><meta charset='utf-8'><title>文件</title></head></html>"));
  host_.LoadFile(file);
  // The title is UTF-8 in the file and code page 936 in GetTitle's answer, so a match shows that
  // both the path and the content were read correctly.
  EXPECT_TRUE(PumpUntil([&] { return host_.GetTitle() == "文件"; })) << host_.GetTitle();
  EXPECT_EQ(Evaluate(host_, "return navigator.userAgent"), "Kelo 浏览器/1.0");
}

// Waits for the engine to answer the base address's request itself.
TEST_F(Operations, HtmlWithBaseUrlIsConvertedToUtf8) {
  host_.LoadHtmlWithBaseUrl("<html><head><title>基址</title></head></html>", "http://kelo.example/目录/");
  EXPECT_TRUE(PumpUntil([&] { return host_.GetTitle() == "基址"; })) << host_.GetTitle();
  // baseURI is percent-encoded UTF-8, 目 for instance being %E7%9B%AE, and has to be decoded before
  // it can be compared.
  EXPECT_EQ(Evaluate(host_, "return decodeURI(document.baseURI)"), "http://kelo.example/目录/");
}

TEST_F(Operations, DraggedFilesReachTheDropTarget) {
  testing_support::ScratchFolder folder;
  const std::string file = folder.File("拖放.txt");
  ASSERT_TRUE(testing_support::WriteFileBytes(file, "dropped"));
  // The dragover handler must cancel the event, or the browser refuses the drop and no drop event
  // follows. The names are joined with a bar into a variable that stays empty until then.
  ASSERT_TRUE(LoadPage(host_,
                       "<html><body style='margin:0;height:400px'><script>"
                       "window.dropped = '';"
                       "addEventListener('dragover', e => e.preventDefault());"
                       "addEventListener('drop', e => { e.preventDefault(); "
                       "dropped = [...e.dataTransfer.files].map(f => f.name).join('|'); });"
                       "</script></body></html>"));
  // The same point is needed twice, relative to the client area and to the screen, and the two
  // have to agree.
  POINT screen{50, 60};
  ClientToScreen(window_->get(), &screen);
  host_.SetDragFiles(50, 60, screen.x, screen.y, {file});
  std::string dropped;
  EXPECT_TRUE(PumpUntil([&] { return !(dropped = Evaluate(host_, "return dropped")).empty(); }, 5000));
  EXPECT_EQ(dropped, "拖放.txt");
}

// Reads a little-endian value: the bytes 36 1B B7 00 give 0x00B71B36, which is 12000054. The top
// byte is widened before the shift because a byte of 0x80 or more would not fit a signed int
// there. The caller makes sure that at + 3 lies inside the buffer.
std::uint32_t Read32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

constexpr char kTallPage[] =
    "<html><body style='margin:0'>"
    "<div style='width:1000px;height:1500px;background:rgb(255,0,0)'></div>"
    "<div style='width:1000px;height:1500px;background:rgb(0,0,255)'></div></body></html>";

TEST_F(Operations, CapturePageBitmapShowsTheWholePage) {
  ASSERT_TRUE(LoadPage(host_, kTallPage));
  const int width = host_.GetWidth(), height = host_.GetHeight();
  const Bytes file = host_.CapturePageBitmap();
  // 14 bytes of file header and 40 of info header make 54; 1000 x 3000 pixels of 4 bytes add
  // 12000000. The assertion also guards the fixed offsets read below.
  ASSERT_EQ(file.size(), 12000054u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Read32(file, 2), 12000054u);
  EXPECT_EQ(Read32(file, 10), 54u);
  EXPECT_EQ(static_cast<std::int32_t>(Read32(file, 18)), 1000);
  EXPECT_EQ(static_cast<std::int32_t>(Read32(file, 22)), -3000) << "top-down";
  EXPECT_EQ(file[28], 32);
  // Pixels are blue, green, red, alpha: red at the top, blue at the bottom.
  const auto pixel = [&](int x, int y) {
    // Rows run from the top without padding, as 4-byte pixels fill whole words. Pixel (10, 10) is
    // at 54 + (10 * 1000 + 10) * 4 = 40094. The mask drops alpha, and the bytes 00 00 FF read as
    // 0xFF0000, red.
    return Read32(file, 54 + (static_cast<std::size_t>(y) * 1000 + x) * 4) & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(10, 10), 0xFF0000u);
  EXPECT_EQ(pixel(990, 2990), 0x0000FFu);
  // Whatever the capture does to the view's size in order to see the whole page, the size has to
  // be back afterwards.
  EXPECT_EQ(host_.GetWidth(), width);
  EXPECT_EQ(host_.GetHeight(), height);
  EXPECT_EQ(Evaluate(host_, "return document.body.style.overflow"), "visible");
}

// Taller than the browser can draw in one picture: taken in parts.
TEST_F(Operations, CapturePageBitmapOfAPageTallerThanOnePicture) {
  // Five blocks of 4000 rows make 20000. Each has its own colour, so a part that is missing,
  // repeated or misplaced shows up as a wrong colour.
  std::string page = "<html><body style='margin:0'>";
  const char* const colours[] = {"rgb(255,0,0)", "rgb(0,255,0)", "rgb(0,0,255)", "rgb(255,255,0)", "rgb(0,255,255)"};
  for (const char* colour : colours)
    page += std::string("<div style='width:300px;height:4000px;background:") + colour + "'></div>";
  page += "</body></html>";
  ASSERT_TRUE(LoadPage(host_, page));
  Evaluate(host_, "window.scrollTo(0, 123); return 1");
  const int width = host_.GetWidth(), height = host_.GetHeight();
  const Bytes file = host_.CapturePageBitmap();
  ASSERT_GE(file.size(), 54u);
  const auto pageWidth = static_cast<std::int32_t>(Read32(file, 18));
  ASSERT_EQ(static_cast<std::int32_t>(Read32(file, 22)), -20000);
  // The blocks are 300 wide but the picture may be wider, so the width is taken from the header
  // and used for the size and the row length. At 300 the file would have 54 + 300 * 20000 * 4 =
  // 24000054 bytes.
  ASSERT_GE(pageWidth, 300);
  ASSERT_EQ(file.size(), 54u + static_cast<std::size_t>(pageWidth) * 20000 * 4);
  const auto pixel = [&](int x, int y) {
    return Read32(file, 54 + (static_cast<std::size_t>(y) * pageWidth + x) * 4) & 0xFFFFFF;
  };
  const std::uint32_t expected[] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0x00FFFFu};
  for (int part = 0; part < 5; ++part) {
    // Tests near both edges and in the middle of each block, for the second one rows 4002, 6000
    // and 7997, so that a shift of a few rows where parts meet is noticed.
    for (const int y : {part * 4000 + 2, part * 4000 + 2000, part * 4000 + 3997})
      EXPECT_EQ(pixel(150, y), expected[part]) << "row " << y;
  }
  EXPECT_EQ(host_.GetWidth(), width);
  EXPECT_EQ(host_.GetHeight(), height);
  EXPECT_EQ(Evaluate(host_, "return document.body.style.overflow"), "visible");
  EXPECT_EQ(Evaluate(host_, "return window.scrollY"), "123") << "the page is left where it was";
}

}  // namespace
}  // namespace webview::testing
