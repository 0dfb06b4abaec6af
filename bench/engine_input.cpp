// Input to pixels: from a click fired into the view (wkeFireMouseEvent) to
// the first frame reaching the paint routine whose pixels show what the
// click changed (the page's colour), median of 200 clicks. Beside it, the
// same through Puppeteer on the same Chromium and flags: a dispatched mouse
// event to the first screencast frame showing the change.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_page.h"
#include "bench/percentile.h"
#include "tests/support/http_server.h"

namespace {

constexpr int kClicks = 200;
constexpr int kX = 400, kY = 300;

// Each click swaps the page's colour between red and blue.
const char kPage[] =
    "<body style='margin:0;height:100vh;background:rgb(200,0,0)'><script>var red=true;"
    "addEventListener('click',function(){red=!red;"
    "document.body.style.background=red?'rgb(200,0,0)':'rgb(0,0,200)'})</script></body>";

// What the paint routine last saw at the click's spot.
COLORREF painted = CLR_INVALID;

void WKE_CALL OnPaint(wkeWebView, void*, HDC dc, int, int, int, int) { painted = GetPixel(dc, kX, kY); }

bool IsRed(COLORREF c) { return GetRValue(c) > 150 && GetBValue(c) < 50; }
bool IsBlue(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 50; }

void Click(wkeWebView view) {
  wkeFireMouseEvent(view, WM_LBUTTONDOWN, kX, kY, MK_LBUTTON);
  wkeFireMouseEvent(view, WM_LBUTTONUP, kX, kY, 0);
}

}  // namespace

int main() {
  testing_support::HttpServer server;
  server.Serve("/input", testing_support::Page("text/html", kPage));
  const std::string url = server.Url("/input");
  wkeInitialize();
  const wkeWebView view = wkeCreateWebView();
  if (!view) {
    std::puts("engine.input.error=the engine did not start");
    return 1;
  }
  wkeResize(view, 800, 600);
  wkeOnPaintUpdated(view, &OnPaint, nullptr);
  const std::wstring wideUrl(url.begin(), url.end());
  wkeLoadURLW(view, wideUrl.c_str());
  bench::PumpUntil([&] { return (wkeIsLoadingCompleted(view) & 0xFF) && IsRed(painted); }, 20000);

  std::vector<double> times;
  bool red = true;
  int missed = 0;
  for (int i = 0; i < kClicks; ++i) {
    red = !red;
    const double start = bench::NowMs();
    Click(view);
    if (!bench::PumpUntil([&] { return red ? IsRed(painted) : IsBlue(painted); }, 10000)) {
      ++missed;
      red = IsRed(painted);  // take up again from what the page shows
      continue;
    }
    times.push_back(bench::NowMs() - start);
  }
  wkeDestroyWebView(view);
  wkeFinalize();

  const double ours = bench::Median(times);
  std::printf("engine.input.clicks=%d\n", kClicks);
  std::printf("engine.input.missed=%d\n", missed);
  std::printf("engine.input_to_pixels_ms=%.2f\n", ours);
  std::printf("engine.input_to_pixels_p99_ms=%.2f\n", bench::Percentile(times, 0.99));
  const std::string puppeteer = bench::RunPuppeteer(
      "input", "'" + url + "' " + std::to_string(kClicks) + " " + std::to_string(kX) + " " + std::to_string(kY));
  const double theirs = bench::Figure(puppeteer, "puppeteer.input_to_pixels_ms");
  if (theirs > 0 && ours > 0) std::printf("engine.input_to_pixels.ratio=%.3f\n", ours / theirs);
  return 0;
}
