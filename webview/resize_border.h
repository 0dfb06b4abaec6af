// Which edge or corner of a borderless window a client point grabs, for
// windows the user may resize by dragging their client border.
#pragma once

namespace webview {

// Hit-test answers, with the values the window manager expects.
enum class BorderHit : int {
  kClient = 1,
  kLeft = 10,
  kRight = 11,
  kTop = 12,
  kTopLeft = 13,
  kTopRight = 14,
  kBottom = 15,
  kBottomLeft = 16,
  kBottomRight = 17,
};

// (x, y) relative to the client area of a width x height client. The border
// is 5 pixels; the bottom-right grip is 10 x 10 so it is easy to catch.
BorderHit ResizeBorderHit(int x, int y, int width, int height);

}  // namespace webview
