// The cost of PageAutomation's two element families on a page of 2,000
// elements: a match-family read (GetValueByMatch) and a locator-family read
// (GetElementValue, helper library in front), against one bare script round
// trip through the same view, in one run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "automation/locators.h"
#include "automation/page_automation.h"
#include "automation/webview_script_host.h"
#include "bench/bench_page.h"
#include "bench/view_window.h"
#include "tests/support/http_server.h"
#include "tests/support/test_paths.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/text_conversions.h"
#include "webview/webview_host.h"

namespace {

// Timed runs per operation; the warm-up runs in Median come on top.
constexpr int kRuns = 500;
constexpr int kElements = 2000;

// Ids and values carry the same number, e0 with v0 up to e1999 with v1999, so a value read back
// proves which element was found.
std::string PageHtml() {
  std::string html = "<!doctype html><html><body>";
  for (int i = 0; i < kElements; ++i)
    html += "<input id=\"e" + std::to_string(i) + "\" value=\"v" + std::to_string(i) + "\">";
  return html + "</body></html>";
}

// Runs the operation 20 times untimed, so that first-use costs stay out of the figures, then times
// each run by itself. With 500 sorted times it returns index 250, the upper of the two middle
// ones. A median keeps a few slow runs from moving the result.
double Median(const std::function<void()>& operation) {
  for (int i = 0; i < 20; ++i) operation();
  std::vector<double> times;
  times.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    const double start = bench::NowMs();
    operation();
    times.push_back(bench::NowMs() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  testing_support::HttpServer server;
  server.Serve("/elements", testing_support::Page("text/html", PageHtml()));

  webview::WebViewHost host;
  wkeWebView view = 0;
  const HWND window = bench::StartViewWindow(host, view);
  if (!window) {
    std::puts("automation.error=the engine did not start");
    return 1;
  }
  host.LoadUrl(server.Url("/elements"));
  // Waits 20 seconds at most and goes on either way; if the elements are not there, the answers
  // below come out wrong and are reported so.
  bench::PumpUntil([&] { return host.IsDocumentReady() && host.IsLoadingCompleted(); }, 20000);

  automation::WebViewScriptHost scriptHost(host);
  automation::PageAutomation automation(scriptHost);
  // The last element is the worst case for a search in document order: 1,999 others come before
  // it.
  const std::string last = "e" + std::to_string(kElements - 1);
  const std::string expected = "v" + std::to_string(kElements - 1);
  bool correct = true;
  // The read stands before "&& correct" on purpose. The other way round, one wrong answer would
  // short-circuit every later read and the timing would measure nothing. Once false, the flag
  // stays false through all three measurements.
  const double match =
      Median([&] { correct = automation.GetValueByMatch("", "input", "id=\"" + last + "\"") == expected && correct; });
  const double locator = Median([&] { correct = automation.GetElementValue("input", last) == expected && correct; });
  // The smallest script that still returns a value, so its time is nearly all the cost of crossing
  // into the page and back.
  const double roundtrip = Median([&] {
    correct = scriptHost.ValueToText(scriptHost.GetGlobalExec(), scriptHost.RunScript("return 1")) == "1" && correct;
  });
  // The match locator's own work inside the page (its loop reads the outer
  // HTML of every element of the tag), timed by the page itself: the floor
  // under the match operation whatever the engine does.
  const std::string timedLocator = "var t0 = performance.now();" +
                                   automation::BuildMatchLocator("", "input", "id=\"" + last + "\"") +
                                   "return (performance.now() - t0).toFixed(4);";
  // Only the page's own clock counts here, so the round trip that carries each figure back is not
  // part of it. The figure arrives as text with four decimals, and atof turns text that is no
  // number into 0.
  std::vector<double> pageTimes;
  for (int i = 0; i < 100; ++i)
    pageTimes.push_back(
        std::atof(scriptHost.ValueToText(scriptHost.GetGlobalExec(), scriptHost.RunScript(timedLocator)).c_str()));
  std::sort(pageTimes.begin(), pageTimes.end());
  const double pageWork = pageTimes[pageTimes.size() / 2];

  // The view goes before the window it was started with, and the engine is shut down last. The
  // figures are plain numbers by now and need none of them.
  host.DestroyView();
  DestroyWindow(window);
  webview::FinalizeEngine();

  std::printf("automation.elements=%d\n", kElements);
  std::printf("automation.runs=%d\n", kRuns);
  // A 0 here makes the times meaningless, yet the exit code stays 0, so whoever reads the output
  // must check this line.
  std::printf("automation.answers_correct=%d\n", correct ? 1 : 0);
  std::printf("automation.match_p50_ms=%.3f\n", match);
  std::printf("automation.locator_p50_ms=%.3f\n", locator);
  std::printf("automation.roundtrip_p50_ms=%.3f\n", roundtrip);
  // The ratios print 0 when the divisor is 0.
  std::printf("automation.locator_vs_match=%.2f\n", match > 0 ? locator / match : 0);
  std::printf("automation.match_vs_roundtrip=%.2f\n", roundtrip > 0 ? match / roundtrip : 0);
  std::printf("automation.match_page_work_p50_ms=%.3f\n", pageWork);
  // The lowest ratio the match read could reach if the engine added nothing: with a round trip of
  // 0.2 ms and page work of 0.3 ms it is 0.5 / 0.2 = 2.50.
  std::printf("automation.match_floor_vs_roundtrip=%.2f\n", roundtrip > 0 ? (roundtrip + pageWork) / roundtrip : 0);
  return 0;
}
