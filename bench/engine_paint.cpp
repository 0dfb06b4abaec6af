// Paint rate: frames per second that reach the wkeOnPaintUpdated routine for
// an 800 x 600 page animating with requestAnimationFrame.
#include <cstdio>

#include "bench/bench_page.h"

namespace {

int frames = 0;

void WKE_CALL OnPaint(wkeWebView, void*, HDC, int, int, int, int) { ++frames; }

const wchar_t kAnimation[] =
    L"<body style='margin:0;background:#eee'><div id=b style='position:absolute;width:120px;height:120px;"
    L"background:#c33'></div><script>var t=0;function step(){t++;var b=document.getElementById('b');"
    L"b.style.left=(t*7%680)+'px';b.style.top=(t*3%480)+'px';"
    L"document.body.style.background='hsl('+(t%360)+',40%,80%)';requestAnimationFrame(step)}"
    L"requestAnimationFrame(step)</script></body>";

}  // namespace

int main() {
  wkeInitialize();
  const wkeWebView view = wkeCreateWebView();
  if (!view) {
    std::puts("engine.paint.error=the engine did not start");
    return 1;
  }
  wkeResize(view, 800, 600);
  wkeOnPaintUpdated(view, &OnPaint, nullptr);
  wkeLoadHTMLW(view, kAnimation);
  bench::PumpUntil([] { return frames > 5; }, 10000);  // warm up

  const double seconds = 5.0;
  frames = 0;
  const double start = bench::NowMs();
  bench::PumpUntil([&] { return bench::NowMs() - start >= seconds * 1000; }, 20000);
  const double elapsed = (bench::NowMs() - start) / 1000.0;
  std::printf("engine.paint.size=800x600\n");
  std::printf("engine.paint.frames=%d\n", frames);
  std::printf("engine.paint.fps=%.1f\n", frames / elapsed);
  wkeDestroyWebView(view);
  wkeFinalize();
  return 0;
}
