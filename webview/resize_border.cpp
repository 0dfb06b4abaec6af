/*
 * Tests a client point against eight rectangles in a fixed order; the first that holds it decides,
 * and a point in none is client area.
 */
#include "webview/resize_border.h"

namespace webview {
namespace {

struct Area {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

}  // namespace

BorderHit ResizeBorderHit(int x, int y, int width, int height) {
  const int w = width, h = height;
  // Order matters where the areas overlap: edges are asked before corners.
  const struct {
    Area area;
    BorderHit hit;
  } areas[] = {
      {{5, 0, w - 5, 5}, BorderHit::kTop},        {{0, 5, 5, h - 5}, BorderHit::kLeft},
      {{w - 5, 5, w, h - 10}, BorderHit::kRight}, {{5, h - 5, w - 10, h}, BorderHit::kBottom},
      {{0, 0, 5, 5}, BorderHit::kTopLeft},        {{0, h - 5, 5, h}, BorderHit::kBottomLeft},
      {{w - 5, 0, w, 5}, BorderHit::kTopRight},   {{w - 10, h - 10, w, h}, BorderHit::kBottomRight},
  };
  // In a 400 x 300 client, (399, 292) lies below the right edge's area, which stops at 290, so the
  // bottom-right grip takes it.
  for (const auto& a : areas)
    if (a.area.Holds(x, y)) return a.hit;
  return BorderHit::kClient;
}

}  // namespace webview
