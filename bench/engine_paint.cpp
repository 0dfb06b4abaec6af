// Paint rate: frames per second that reach the wkeOnPaintUpdated routine for
// an 800 x 600 page animating with requestAnimationFrame, and what each frame
// costs this process. Beside it, the frames per second Chromium sends the
// same page's screencast to Puppeteer, a client that decodes nothing: on a
// small machine the browser's own drawing sets the pace for both.
#include <cstdio>
#include <string>

#include "bench/bench_page.h"
#include "tests/support/http_server.h"

namespace {

int frames = 0;

void WKE_CALL OnPaint(wkeWebView, void*, HDC, int, int, int, int) { ++frames; }

const char kAnimation[] =
    "<body style='margin:0;background:#eee'><div id=b style='position:absolute;width:120px;height:120px;"
    "background:#c33'></div><script>var t=0;function step(){t++;var b=document.getElementById('b');"
    "b.style.left=(t*7%680)+'px';b.style.top=(t*3%480)+'px';"
    "document.body.style.background='hsl('+(t%360)+',40%,80%)';requestAnimationFrame(step)}"
    "requestAnimationFrame(step)</script></body>";

// This process's processor time so far, in milliseconds.
double ProcessCpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

}  // namespace

int main() {
  testing_support::HttpServer server;
  server.Serve("/anim", testing_support::Page("text/html", kAnimation));
  const std::string url = server.Url("/anim");
  wkeInitialize();
  const wkeWebView view = wkeCreateWebView();
  if (!view) {
    std::puts("engine.paint.error=the engine did not start");
    return 1;
  }
  wkeResize(view, 800, 600);
  wkeOnPaintUpdated(view, &OnPaint, nullptr);
  const std::wstring wideUrl(url.begin(), url.end());
  wkeLoadURLW(view, wideUrl.c_str());
  bench::PumpUntil([] { return frames > 5; }, 10000);  // warm up

  const double seconds = 5.0;
  frames = 0;
  const double start = bench::NowMs();
  const double cpuStart = ProcessCpuMs();
  bench::PumpUntil([&] { return bench::NowMs() - start >= seconds * 1000; }, 20000);
  const double elapsed = (bench::NowMs() - start) / 1000.0;
  const double cpu = ProcessCpuMs() - cpuStart;
  wkeDestroyWebView(view);
  wkeFinalize();
  std::printf("engine.paint.size=800x600\n");
  std::printf("engine.paint.frames=%d\n", frames);
  std::printf("engine.paint.fps=%.1f\n", frames / elapsed);
  if (frames > 0) std::printf("engine.paint.cpu_ms_per_frame=%.2f\n", cpu / frames);
  const double theirs = bench::Figure(bench::RunPuppeteer("paint", "'" + url + "' 5"), "puppeteer.paint.fps");
  if (theirs > 0) std::printf("engine.paint.ratio=%.3f\n", frames / elapsed / theirs);
  return 0;
}
