// Soak: 100,000 script runs whose answers range from 1 KB to 1 MB, while
// two views take turns loading a page of many sub-resources and the loading
// view's routines are replaced under the load. Prints the process's private
// bytes at the start, the middle and the end (goal: the end within 10% of
// the middle: nothing grows with the number of runs once the engine's kept
// values have filled up) and the round-trip p50 and p99 of the first and
// the last 10,000 runs (goal: no slower at the end).
//
// Most answers are 1 KB to 16 KB; every thousandth is 1 MB (a hundred in
// all, ten in each stretch compared). A 1 MB answer costs the browser and
// the engine 100 to 1,000 times a small one: all of them at 1 MB would take
// hours on a small machine, a fixed share keeps the whole run at minutes.
#include <windows.h>
// after windows.h
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/bench_page.h"
#include "bench/percentile.h"
#include "tests/support/http_server.h"

namespace {

constexpr int kRuns = 100000;
constexpr int kBlock = 1000;        // runs while one view loads a page
constexpr int kReplaceEvery = 100;  // runs between replacing the loading view's routines
constexpr int kStretch = 10000;     // the first and last runs compared
constexpr int kResources = 30;

int routineCalls = 0;

int WKE_CALL BeginA(wkeWebView, void*, const char*, wkeNetJob) { return ++routineCalls, 0; }
int WKE_CALL BeginB(wkeWebView, void*, const char*, wkeNetJob) { return ++routineCalls, 0; }
void WKE_CALL ReadyA(wkeWebView, void*) { ++routineCalls; }
void WKE_CALL ReadyB(wkeWebView, void*) { ++routineCalls; }
void WKE_CALL TitleA(wkeWebView, void*, wkeString) { ++routineCalls; }
void WKE_CALL TitleB(wkeWebView, void*, wkeString) { ++routineCalls; }

void ReplaceRoutines(wkeWebView view, bool first) {
  wkeOnLoadUrlBegin(view, first ? &BeginA : &BeginB, nullptr);
  wkeOnDocumentReady(view, first ? &ReadyA : &ReadyB, nullptr);
  wkeOnTitleChanged(view, first ? &TitleA : &TitleB, nullptr);
}

// Committed private memory, region by region: what PrivateUsage counts,
// and what can still be told under Wine, which leaves PrivateUsage 0.
double CommittedPrivateMb() {
  double bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize)
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += static_cast<double>(region.RegionSize);
  return bytes / (1024.0 * 1024.0);
}

// The process's private bytes (GetProcessMemoryInfo's PrivateUsage) in MB.
double PrivateMb() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof(counters)) &&
      counters.PrivateUsage > 0)
    return static_cast<double>(counters.PrivateUsage) / (1024.0 * 1024.0);
  return CommittedPrivateMb();
}

int AnswerChars(int run) {
  if (run % 1000 == 999) return 1 << 20;
  return 1024 << (run % 5);  // 1, 2, 4, 8 and 16 KB
}

std::string PageHtml(const std::string& run) {
  std::string page = "<!doctype html><title>soak " + run + "</title><body>";
  for (int i = 0; i < kResources; ++i)
    page += "<link rel=stylesheet href='/r/" + std::to_string(i) + ".css?" + run + "'><p>paragraph " +
            std::to_string(i) + "</p>";
  return page + "</body>";
}

void Load(wkeWebView view, const std::string& url) {
  const std::wstring wide(url.begin(), url.end());
  wkeLoadURLW(view, wide.c_str());
}

struct Figures {
  std::vector<double> first, last;
  int wrong = 0;
  int loadsUnfinished = 0;
  double mbStart = 0, mbMid = 0, mbEnd = 0;
};

void Soak(wkeWebView views[2], testing_support::HttpServer& server, Figures& figures) {
  figures.first.reserve(kStretch);
  figures.last.reserve(kStretch);
  figures.mbStart = PrivateMb();
  for (int run = 0; run < kRuns; ++run) {
    const int block = run / kBlock;
    const wkeWebView loading = views[block % 2], running = views[1 - block % 2];
    if (run % kBlock == 0) Load(loading, server.Url("/page?" + std::to_string(block)));
    if (run % kReplaceEvery == 0) ReplaceRoutines(loading, (run / kReplaceEvery) % 2 == 0);
    const int chars = AnswerChars(run);
    const std::wstring script = L"return 'x'.repeat(" + std::to_wstring(chars) + L")";
    const double start = bench::NowMs();
    const wchar_t* answer = jsToStringW(wkeGlobalExec(running), wkeRunJSW(running, script.c_str()));
    const double took = bench::NowMs() - start;
    if (!answer || std::wcslen(answer) != static_cast<size_t>(chars)) ++figures.wrong;
    if (run < kStretch) figures.first.push_back(took);
    if (run >= kRuns - kStretch) figures.last.push_back(took);
    if (run % kBlock == kBlock - 1 && !bench::PumpUntil([&] { return wkeIsLoadingCompleted(loading) & 0xFF; }, 30000))
      ++figures.loadsUnfinished;
    if (run == kRuns / 2 - 1) figures.mbMid = PrivateMb();
    if (run % kStretch == kStretch - 1) std::fprintf(stderr, "soak: %d runs, %.0f MB\n", run + 1, PrivateMb());
  }
  figures.mbEnd = PrivateMb();
}

}  // namespace

int main() {
  testing_support::HttpServer server;
  server.KeepRequests(false);  // a million requests: what grows must be the engine's
  server.Fallback([](const testing_support::HttpRequest& request) {
    if (request.path.rfind("/page", 0) == 0)
      return testing_support::Page("text/html", PageHtml(request.path.substr(request.path.find('?') + 1)));
    return testing_support::Page("text/css", "p{margin:2px}");
  });
  wkeInitialize();
  wkeWebView views[2] = {wkeCreateWebView(), wkeCreateWebView()};
  if (!views[0] || !views[1]) {
    std::puts("engine.soak.error=the engine did not start");
    return 1;
  }
  for (wkeWebView view : views) {
    wkeResize(view, 800, 600);
    Load(view, server.Url("/page?warm"));
    bench::PumpUntil([&] { return wkeIsLoadingCompleted(view) & 0xFF; }, 30000);
  }
  Figures figures;
  const double start = bench::NowMs();
  Soak(views, server, figures);
  const double seconds = (bench::NowMs() - start) / 1000.0;
  for (wkeWebView view : views) wkeDestroyWebView(view);
  wkeFinalize();

  std::printf("engine.soak.runs=%d\n", kRuns);
  std::printf("engine.soak.seconds=%.0f\n", seconds);
  std::printf("engine.soak.answers_wrong=%d\n", figures.wrong);
  std::printf("engine.soak.loads=%d\n", kRuns / kBlock);
  std::printf("engine.soak.loads_unfinished=%d\n", figures.loadsUnfinished);
  std::printf("engine.soak.routine_calls=%d\n", routineCalls);
  std::printf("engine.soak.private_mb_start=%.1f\n", figures.mbStart);
  std::printf("engine.soak.private_mb_mid=%.1f\n", figures.mbMid);
  std::printf("engine.soak.private_mb_end=%.1f\n", figures.mbEnd);
  if (figures.mbMid > 0) std::printf("engine.soak.end_to_mid=%.3f\n", figures.mbEnd / figures.mbMid);
  std::printf("engine.soak.first_p50_ms=%.3f\n", bench::Percentile(figures.first, 0.5));
  std::printf("engine.soak.first_p99_ms=%.3f\n", bench::Percentile(figures.first, 0.99));
  std::printf("engine.soak.last_p50_ms=%.3f\n", bench::Percentile(figures.last, 0.5));
  std::printf("engine.soak.last_p99_ms=%.3f\n", bench::Percentile(figures.last, 0.99));
  return 0;
}
