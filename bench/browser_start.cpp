// Start to page: from starting Kelo_browser.exe to the first pixels of the
// page it opens showing in its browser area, read off the screen. Beside it,
// Puppeteer launching the same Chromium, opening a page and receiving the
// same page's first screencast frame. The page is one flat colour, so the
// first pixel of that colour is the page and nothing before it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_page.h"
#include "bench/percentile.h"
#include "browser/tests/browser_harness.h"
#include "tests/support/http_server.h"

namespace {

constexpr int kStarts = 10;
constexpr COLORREF kPageColour = RGB(0x2a, 0x9d, 0x8f);
const char kPage[] = "<html><body style='margin:0;background:#2a9d8f'><p>Kelo</p></body></html>";

// The colour on the screen at the middle of the window's lower half (the
// upper left holds the page's text).
COLORREF ScreenColourIn(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return CLR_INVALID;
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, (r.left + r.right) / 2, r.top + (r.bottom - r.top) * 3 / 4);
  ReleaseDC(nullptr, screen);
  return colour;
}

struct Start {
  double toWindow = -1;  // milliseconds to the main window on the screen
  double toPage = -1;    // milliseconds to the page in it; negative when it did not come
};

Start OneStart(const browser_test::RunDirectory& run) {
  Start times;
  const double start = bench::NowMs();
  browser_test::RunningBrowser program(run);
  if (!program.WaitForWindow(60000, 0)) return times;
  times.toWindow = bench::NowMs() - start;
  HWND area = nullptr;
  const double limit = start + 60000;
  for (;;) {
    if (!area) area = program.BrowserArea();
    if (area && ScreenColourIn(area) == kPageColour) break;
    if (bench::NowMs() > limit) return times;
    Sleep(1);
  }
  times.toPage = bench::NowMs() - start;
  program.CloseAndWait(30000);
  return times;
}

}  // namespace

int main() {
  testing_support::HttpServer server;
  server.Serve("/start", testing_support::Page("text/html", kPage));
  const std::string url = server.Url("/start");
  browser_test::RunDirectory run;
  run.WriteSetting("Kelo_browser", "网址", url);
  // Today's updater start already done: it would only share the machine.
  run.WriteSetting("自动更新", "date", browser_test::TodayText());

  std::vector<double> times, windows;
  for (int i = 0; i < kStarts; ++i) {
    const Start one = OneStart(run);
    if (one.toPage < 0) {
      std::puts("browser.start_to_page.error=the page did not show");
      return 1;
    }
    times.push_back(one.toPage);
    windows.push_back(one.toWindow);
  }
  const double ours = bench::Median(times);
  std::printf("browser.start_to_page.starts=%d\n", kStarts);
  std::printf("browser.start_to_window.p50_ms=%.0f\n", bench::Median(windows));
  std::printf("browser.start_to_page.p50_ms=%.0f\n", ours);
  std::printf("browser.start_to_page.max_ms=%.0f\n", *std::max_element(times.begin(), times.end()));
  const std::string theirs = bench::RunPuppeteer("start", "'" + url + "' " + std::to_string(kStarts));
  const double puppeteer = bench::Figure(theirs, "puppeteer.start_to_page.p50_ms");
  if (puppeteer > 0) std::printf("browser.start_to_page.ratio=%.2f\n", ours / puppeteer);
  return 0;
}
