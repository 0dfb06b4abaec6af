// The form-fill link's round trip: the server sends a short script, the
// linked page runs it and answers (server -> page -> server), against the
// engine's bare round trip of the same script (wkeRunJSW + jsToStringW)
// through the same view, in one run, the two measured in alternate blocks.
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "automation/page_automation.h"
#include "automation/webview_script_host.h"
#include "bench/bench_page.h"
#include "bench/percentile.h"
#include "bench/view_window.h"
#include "tests/support/http_server.h"
#include "tests/support/test_paths.h"
#include "tools/formfill-server/formfill_server.h"
#include "tools/formfill-server/page_messages.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/text_conversions.h"
#include "webview/webview_host.h"

namespace {

constexpr int kRuns = 1000;
// The main loop makes kRuns / kBlock = 10 blocks for each side. Keep kRuns a multiple of this,
// since the integer division would drop a remainder.
constexpr int kBlock = 100;

// The answers the server receives, handed to the waiting bench thread.
class Answers {
 public:
  // Announcements are only counted and answers are queued for Next; other kinds of message are
  // dropped. Classifying needs no shared state, so it is done before the lock is taken.
  void Add(const std::string& message) {
    const formfill::PageMessage page = formfill::ClassifyPageMessage(message);
    std::lock_guard<std::mutex> lock(mutex_);
    if (page.kind == formfill::PageMessageKind::kAnnouncement) ++announcements_;
    if (page.kind != formfill::PageMessageKind::kAnswer) return;
    answers_.push_back(page.text);
    arrived_.notify_one();
  }
  int Announcements() {
    std::lock_guard<std::mutex> lock(mutex_);
    return announcements_;
  }
  // Waits for the next answer; false after 10 s without one.
  bool Next(std::string& answer) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping, so an answer that came in before this call is taken
    // at once. The wait blocks this thread without pumping window messages.
    if (!arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return !answers_.empty(); })) return false;
    answer = std::move(answers_.front());
    answers_.erase(answers_.begin());
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> answers_;
  int announcements_ = 0;
};

}  // namespace

int main() {
  testing_support::HttpServer pages;
  pages.Serve("/page", testing_support::Page("text/html", "<!doctype html><html><body><p>form</p></body></html>"));

  Answers answers;
  // The callback holds a reference to answers, which is declared first so that it outlives the
  // server.
  formfill::FormFillServer server(
      {nullptr, [&](int, const std::string& message) { answers.Add(message); }, nullptr, nullptr});
  if (!server.Start(0)) {
    std::puts("formfill.error=the server cannot listen");
    return 1;
  }

  webview::WebViewHost host;
  wkeWebView view = 0;
  const HWND window = bench::StartViewWindow(host, view);
  if (!window) {
    std::puts("formfill.error=the engine did not start");
    return 1;
  }
  host.LoadUrl(pages.Url("/page"));
  bench::PumpUntil([&] { return host.IsDocumentReady() && host.IsLoadingCompleted(); }, 20000);
  automation::WebViewScriptHost scriptHost(host);
  automation::PageAutomation automation(scriptHost);
  automation.ConnectFormFillServer(server.Port(), "bench");
  // Scripts are sent only once the page has announced itself, as linkTrip counts on SendScript
  // returning 1.
  if (!bench::PumpUntil([&] { return answers.Announcements() == 1; }, 10000)) {
    std::puts("formfill.error=the page did not link");
    return 1;
  }

  bool correct = true;
  auto linkTrip = [&] {
    std::string answer;
    // The old value of correct stands last on purpose: placed first, one failure would
    // short-circuit every later trip and record times near zero. If SendScript does not return 1,
    // the wait for an answer is skipped.
    correct = server.SendScript("1+2") == 1 && answers.Next(answer) && answer == "3" && correct;
  };
  auto engineTrip = [&] {
    // The engine's script needs an explicit return to yield a value, while the link is sent the
    // bare expression.
    const wchar_t* answer = webview::node::jsToStringW(host.GetGlobalExec(), host.RunScript("return 1+2"));
    correct = answer && std::wstring(answer) == L"3" && correct;
  };
  // Warm-up trips are not timed, but a wrong answer here still counts against correct.
  for (int i = 0; i < 100; ++i) {
    linkTrip();
    engineTrip();
  }
  std::vector<double> link, engine;
  link.reserve(kRuns);
  engine.reserve(kRuns);
  // Blocks of 100 alternate, so a slow spell of the machine falls on both sides rather than on
  // one.
  for (int block = 0; block < kRuns / kBlock; ++block) {
    for (int i = 0; i < kBlock; ++i) {
      const double start = bench::NowMs();
      // The time includes waking this thread when the answer is queued.
      linkTrip();
      link.push_back(bench::NowMs() - start);
    }
    for (int i = 0; i < kBlock; ++i) {
      const double start = bench::NowMs();
      engineTrip();
      engine.push_back(bench::NowMs() - start);
    }
  }
  // The server stops first, while the view still exists; the view goes before the window that
  // holds it, and the engine is finalized last.
  server.Stop();
  host.DestroyView();
  DestroyWindow(window);
  webview::FinalizeEngine();

  const double ours = bench::Percentile(link, 0.5);
  const double bare = bench::Percentile(engine, 0.5);
  std::printf("formfill.runs=%d\n", kRuns);
  std::printf("formfill.answers_correct=%d\n", correct ? 1 : 0);
  std::printf("formfill.rtt_p50_ms=%.3f\n", ours);
  std::printf("formfill.rtt_p99_ms=%.3f\n", bench::Percentile(link, 0.99));
  std::printf("formfill.engine_roundtrip_p50_ms=%.3f\n", bare);
  // How many bare round trips one link trip costs: medians of 0.6 ms and 0.3 ms would print 2.000.
  std::printf("formfill.vs_engine_roundtrip=%.3f\n", ours / bare);
  return 0;
}
