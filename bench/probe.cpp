// The element probe's measurement (the scripts of one mouse move) over a
// plain element and over an element inside a same-origin frame, beside the
// engine's bare script round trip and one PageAutomation round trip of the
// same one-line script, all in one run on one view.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "automation/page_automation.h"
#include "automation/script_run.h"
#include "automation/webview_script_host.h"
#include "bench/bench_page.h"
#include "bench/view_window.h"
#include "browser/element_probe_measure.h"
#include "tests/support/http_server.h"
#include "tests/support/test_paths.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/text_conversions.h"
#include "webview/webview_host.h"

namespace {

constexpr int kRuns = 500;
constexpr int kWarmUp = 30;
constexpr int kPlainScripts = 9;

const char kStyle[] = "<style>body{margin:0} .at{position:absolute;box-sizing:border-box;margin:0}</style>";

std::string MainPage() {
  std::string html = std::string("<!DOCTYPE html><html><head>") + kStyle + "</head><body>";
  // A page of some size around the probed elements, as real pages are.
  for (int i = 0; i < 300; ++i)
    html += "<p>paragraph " + std::to_string(i) + " <a href=\"#" + std::to_string(i) + "\">link</a></p>";
  html +=
      "<input class=\"at\" name=\"user\" id=\"u1\" style=\"left:40px;top:30px;width:150px;height:24px\">"
      "<iframe class=\"at\" id=\"f1\" name=\"inner\" src=\"/inner\" "
      "style=\"left:300px;top:20px;width:260px;height:160px;border:0\"></iframe>";
  return html + "</body></html>";
}

std::string InnerPage() {
  return std::string("<!DOCTYPE html><html><head>") + kStyle +
         "</head><body><input class=\"at\" name=\"q\" id=\"inner-q\" "
         "style=\"left:20px;top:40px;width:100px;height:22px\"></body></html>";
}

struct Times {
  double p50 = 0, p99 = 0;
};

// The operations run in turn, one of each per round, so a machine whose load
// swings gives each the same share of it.
class Rounds {
 public:
  void Add(std::function<void()> operation) { operations_.push_back({std::move(operation), {}}); }
  void Run() {
    // Every other round runs them backwards: what the engine has left over
    // from one operation (events, collection) falls on each of the others alike.
    for (int round = -kWarmUp; round < kRuns; ++round)
      for (std::size_t i = 0; i < operations_.size(); ++i) {
        Timed& timed = operations_[round % 2 ? operations_.size() - 1 - i : i];
        const double start = bench::NowMs();
        timed.operation();
        if (round >= 0) timed.times.push_back(bench::NowMs() - start);
      }
  }
  Times Of(std::size_t index) const {
    std::vector<double> times = operations_[index].times;
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)]};
  }

 private:
  struct Timed {
    std::function<void()> operation;
    std::vector<double> times;
  };
  std::vector<Timed> operations_;
};

}  // namespace

int main() {
  testing_support::HttpServer server;
  server.Serve("/page", testing_support::Page("text/html", MainPage()));
  server.Serve("/inner", testing_support::Page("text/html", InnerPage()));

  webview::WebViewHost host;
  wkeWebView view = 0;
  const HWND window = bench::StartViewWindow(host, view);
  if (!window) {
    std::puts("probe.error=the engine did not start");
    return 1;
  }
  host.LoadUrl(server.Url("/page"));
  automation::WebViewScriptHost scriptHost(host);
  automation::PageAutomation page(scriptHost);
  // Loaded when the frame's element answers through the frame.
  bench::PumpUntil([&] { return browser::MeasureElementAt(page, 330, 65).name == "q"; }, 30000);

  bool correct = true;
  Rounds rounds;
  rounds.Add([&] {
    const browser::ProbeReading r = browser::MeasureElementAt(page, 45, 35);
    correct = correct && r.id == "u1" && r.position == "40，30" && r.size == "150×24";
  });
  rounds.Add([&] {
    const browser::ProbeReading r = browser::MeasureElementAt(page, 330, 65);
    correct = correct && r.id == "inner-q" && r.frameIndex == "1/1" && r.position == "20，40" && r.size == "100×22";
  });
  // The same one-line script both ways: through RunPageScript (trim, ";",
  // the return of text, the code page conversions, the answer as text) and
  // handed to the engine as RunPageScript hands it.
  rounds.Add([&] { correct = page.RunPageScript("text = 1") == "1" && correct; });
  rounds.Add([&] {
    const wchar_t* answer = webview::node::jsToStringW(webview::node::wkeGlobalExec(view),
                                                       webview::node::wkeRunJSW(view, L"text = 1;return text;"));
    correct = answer && answer[0] == L'1' && !answer[1] && correct;
  });
  rounds.Run();
  const Times plain = rounds.Of(0), frame = rounds.Of(1), automation = rounds.Of(2), bare = rounds.Of(3);

  // What RunPageScript adds around the engine call on this thread: the
  // composition (trim, ";", return), the code page 936 to UTF-16 conversion
  // with its argument copy, and the answer back to code page 936.
  constexpr int kOwnRuns = 20000;
  const double ownStart = bench::NowMs();
  std::size_t ownBytes = 0;
  for (int i = 0; i < kOwnRuns; ++i) {
    const automation::ScriptRun run = automation::ComposePageRun("text = 1", 0);
    const webview::WideArgument wide(webview::TextToWide(run.script));
    ownBytes += webview::WideToText(wide.get()).size();
  }
  const double ownMicroseconds = (bench::NowMs() - ownStart) * 1000.0 / kOwnRuns;
  correct = correct && ownBytes > 0;

  host.DestroyView();
  DestroyWindow(window);
  webview::FinalizeEngine();

  std::printf("probe.runs=%d\n", kRuns);
  std::printf("probe.answers_correct=%d\n", correct ? 1 : 0);
  std::printf("probe.plain_p50_ms=%.3f\n", plain.p50);
  std::printf("probe.plain_p99_ms=%.3f\n", plain.p99);
  std::printf("probe.frame_p50_ms=%.3f\n", frame.p50);
  std::printf("probe.frame_p99_ms=%.3f\n", frame.p99);
  std::printf("probe.bare_roundtrip_p50_ms=%.3f\n", bare.p50);
  std::printf("probe.bare_roundtrip_p99_ms=%.3f\n", bare.p99);
  std::printf("probe.runpagescript_p50_ms=%.3f\n", automation.p50);
  std::printf("probe.runpagescript_p99_ms=%.3f\n", automation.p99);
  std::printf("probe.runpagescript_vs_bare=%.3f\n", bare.p50 > 0 ? automation.p50 / bare.p50 : 0);
  std::printf("probe.runpagescript_own_work_us=%.2f\n", ownMicroseconds);
  std::printf("probe.plain_vs_floor=%.3f\n", bare.p50 > 0 ? plain.p50 / (kPlainScripts * bare.p50) : 0);
  return 0;
}
