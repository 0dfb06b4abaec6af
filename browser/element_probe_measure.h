// One measurement of the element probe: the readings of the element at a
// point of the view, as the probe panel shows them. Every reading runs its
// own page script; nothing is kept between measurements, so the panel always
// shows the page as it is now. Pure code over PageAutomation.
#pragma once
#include <optional>
#include <string>

#include "automation/page_automation.h"

namespace browser {

// A rectangle in the view's client coordinates.
struct ProbeBox {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ProbeBox& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

struct ProbeReading {
  std::string name, id, outerHtml;
  std::string size;        // width "×" height
  std::string position;    // left "，" top
  std::string frameIndex;  // frame count, or index "/" count
  std::string frameHtml;   // the frame element's outer HTML
  // Where the measured element lies in the view, from the readings above;
  // none when they give no area.
  std::optional<ProbeBox> outline;
};

// Measures the element at (x, y) of the view: nine scripts, eight more when the
// element is a frame (the element inside the frame is then the one read).
ProbeReading MeasureElementAt(automation::PageAutomation& page, int x, int y);

}  // namespace browser
