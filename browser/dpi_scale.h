// The window's sizes are drawn for 96 DPI; on a screen of more (Windows'
// 125 %, 150 %, 200 %) every one grows by the screen's DPI over 96. Pure code.
#pragma once
#include <cmath>

namespace browser {

inline constexpr int kBaseDpi = 96;

struct DpiScale {
  int dpi = kBaseDpi;

  int operator()(int value) const { return static_cast<int>(std::lround(value * static_cast<double>(dpi) / kBaseDpi)); }
  // A box (anything with x, y, width and height) scaled by its edges, so
  // boxes that touch at 96 DPI still touch.
  template <typename Box>
  Box Of(const Box& box) const {
    Box scaled = box;
    scaled.x = (*this)(box.x);
    scaled.y = (*this)(box.y);
    scaled.width = (*this)(box.x + box.width) - scaled.x;
    scaled.height = (*this)(box.y + box.height) - scaled.y;
    return scaled;
  }
  bool IsBase() const { return dpi == kBaseDpi; }
};

}  // namespace browser
