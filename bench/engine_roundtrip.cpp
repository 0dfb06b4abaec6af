// Script round trip: wkeRunJSW plus jsToStringW of a short elementFromPoint
// script, against Puppeteer's page.evaluate of the same script on the same
// Chromium with the same flags, in one run.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_page.h"
#include "bench/percentile.h"
#include "tests/support/http_server.h"

namespace {

// Both sides take this many samples: the count is also handed to the Puppeteer run below.
constexpr int kRuns = 2000;

// The cells stand edge to edge, so the script's point (100,100) always hits one: 100 / 38 is 2
// both across and down, the third cell of the third row.
std::string PageHtml() {
  std::string html = "<body style='margin:0'>";
  for (int i = 0; i < 400; ++i)
    html += "<div class='cell' id='c" + std::to_string(i) + "' style='display:inline-block;width:38px;height:38px'>" +
            std::to_string(i) + "</div>";
  return html + "</body>";
}

}  // namespace

int main() {
  testing_support::HttpServer server;
  server.Serve("/cells", testing_support::Page("text/html", PageHtml()));
  const std::string url = server.Url("/cells");

  wkeInitialize();
  const wkeWebView view = wkeCreateWebView();
  if (!view) {
    std::puts("engine.roundtrip.error=the engine did not start");
    return 1;
  }
  wkeResize(view, 800, 600);
  const std::wstring wideUrl(url.begin(), url.end());
  wkeLoadURLW(view, wideUrl.c_str());
  bench::PumpUntil([&] { return wkeIsLoadingCompleted(view) & 0xFF; }, 20000);

  const wchar_t* script = L"return document.elementFromPoint(100,100).outerHTML";
  // These 200 untimed runs keep first-use costs out of the percentiles.
  for (int i = 0; i < 200; ++i) jsToStringW(wkeGlobalExec(view), wkeRunJSW(view, script));
  std::vector<double> times;
  times.reserve(kRuns);
  bool correct = true;
  for (int i = 0; i < kRuns; ++i) {
    // The clock covers running the script and fetching its text; checking the answer comes after
    // it stops.
    const double start = bench::NowMs();
    const wchar_t* answer = jsToStringW(wkeGlobalExec(view), wkeRunJSW(view, script));
    times.push_back(bench::NowMs() - start);
    // The page writes its ids in single quotes, but outerHTML gives them back in double quotes.
    // One miss keeps the flag false to the end.
    correct = correct && answer && std::wstring(answer).find(L"id=\"c") != std::wstring::npos;
  }
  // The engine is shut down before Puppeteer runs, so the two don't compete for the processor.
  wkeDestroyWebView(view);
  wkeFinalize();

  const double ours = bench::Percentile(times, 0.5);
  std::printf("engine.roundtrip.runs=%d\n", kRuns);
  std::printf("engine.roundtrip.answers_correct=%d\n", correct ? 1 : 0);
  std::printf("engine.roundtrip.p50_ms=%.3f\n", ours);
  std::printf("engine.roundtrip.p99_ms=%.3f\n", bench::Percentile(times, 0.99));
  const double oursTail = bench::Percentile(times, 0.99);
  const std::string puppeteer = bench::RunPuppeteer("roundtrip", "'" + url + "' " + std::to_string(kRuns));
  const double theirs = bench::Figure(puppeteer, "puppeteer.roundtrip.p50_ms");
  const double theirsTail = bench::Figure(puppeteer, "puppeteer.roundtrip.p99_ms");
  // Below 1 means the engine is faster; without a positive Puppeteer figure the line is left out.
  if (theirs > 0) std::printf("engine.roundtrip.ratio=%.3f\n", ours / theirs);
  if (theirsTail > 0) std::printf("engine.roundtrip.p99_ratio=%.3f\n", oursTail / theirsTail);
  return 0;
}
