// Page-load time of a page with 100 sub-resources served on 127.0.0.1:
// with no request routine, with a begin routine that touches nothing, and
// with a routine that answers every sub-resource itself. Prints the median
// of each (milliseconds) and the cost of a routine that touches nothing as
// engine.intercept.ratio (goal: at most 1.3). Beside it, the same loads
// through Puppeteer's own protocol session, with every request paused and
// let go on untouched: the price Chromium itself asks for pausing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_page.h"
#include "bench/percentile.h"
#include "engine/support/text_utf.h"
#include "tests/support/http_server.h"

namespace {

constexpr int kResources = 100;
constexpr int kRounds = 9;

bool WaitLoaded(wkeWebView view, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (wkeIsLoadingCompleted(view) & 0xFF) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return false;
}

int WKE_CALL TouchNothing(wkeWebView, void*, const char*, wkeNetJob) { return 0; }

int WKE_CALL AnswerAll(wkeWebView, void*, const char* url, wkeNetJob job) {
  if (!std::strstr(url, "/r/")) return 0;
  static const char body[] = "r{}";
  wkeNetSetMIMEType(job, "text/css");
  wkeNetSetData(job, body, sizeof(body) - 1);
  return 1;
}

double LoadMs(wkeWebView view, const std::string& url) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  wkeLoadURLW(view, engine::Utf8ToWide(url).c_str());
  if (!WaitLoaded(view, 60000)) return -1;
  QueryPerformanceCounter(&end);
  return (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
}

}  // namespace

int main() {
  testing_support::HttpServer server;
  std::string page = "<!doctype html><title>many</title>";
  for (int i = 0; i < kResources; ++i) page += "<link rel=stylesheet href='/r/" + std::to_string(i) + ".css?%RUN%'>";
  server.Fallback([&](const testing_support::HttpRequest& request) {
    if (request.path.rfind("/page", 0) == 0) {
      std::string body = page;
      const std::string run = request.path.substr(request.path.find('?') + 1);
      for (size_t at; (at = body.find("%RUN%")) != std::string::npos;) body.replace(at, 5, run);
      return testing_support::Page("text/html", body);
    }
    return testing_support::Page("text/css", "r{}");
  });
  wkeInitialize();
  const wkeWebView view = wkeCreateWebView();
  if (!view) {
    std::printf("error=the engine did not start\n");
    return 1;
  }
  std::vector<double> bare, touching, answering;
  int run = 0;
  // Warm the browser up once, then take the modes in turns.
  LoadMs(view, server.Url("/page?warm"));
  for (int round = 0; round < kRounds; ++round) {
    wkeOnLoadUrlBegin(view, nullptr, nullptr);
    bare.push_back(LoadMs(view, server.Url("/page?" + std::to_string(++run))));
    wkeOnLoadUrlBegin(view, &TouchNothing, nullptr);
    touching.push_back(LoadMs(view, server.Url("/page?" + std::to_string(++run))));
    wkeOnLoadUrlBegin(view, &AnswerAll, nullptr);
    answering.push_back(LoadMs(view, server.Url("/page?" + std::to_string(++run))));
  }
  wkeOnLoadUrlBegin(view, nullptr, nullptr);
  const double a = bench::Median(bare), b = bench::Median(touching), c = bench::Median(answering);
  std::printf("engine.intercept.resources=%d\n", kResources);
  std::printf("engine.intercept.bare_ms=%.1f\n", a);
  std::printf("engine.intercept.touch_nothing_ms=%.1f\n", b);
  std::printf("engine.intercept.answer_all_ms=%.1f\n", c);
  std::printf("engine.intercept.ratio=%.2f\n", a > 0 ? b / a : 0.0);
  wkeDestroyWebView(view);
  wkeFinalize();
  bench::RunPuppeteer("intercept", "'" + server.Url("/page?") + "' " + std::to_string(kRounds));
  return 0;
}
