/*
 * Turns a window place into comma-separated text and back, and fits a place into a given area.
 * Reading is strict: a text is taken whole or not at all.
 */
#include "window_place.h"

#include <algorithm>
#include <charconv>

namespace browser {

std::string WindowPlaceText(const WindowPlace& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
         std::to_string(p.height);
}

std::optional<WindowPlace> ReadWindowPlace(std::string_view text, int minimumWidth, int minimumHeight) {
  int values[4];
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != ',') return std::nullopt;
      ++at;
    }
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    // from_chars skips no leading spaces, so " 10" fails, and a number too large for an int comes
    // back as an error.
    const auto [end, error] = std::from_chars(first, last, values[i]);
    if (error != std::errc() || end == first) return std::nullopt;
    at = static_cast<size_t>(end - text.data());
  }
  if (at != text.size()) return std::nullopt;
  const WindowPlace place{values[0], values[1], values[2], values[3]};
  if (place.width < minimumWidth || place.height < minimumHeight) return std::nullopt;
  return place;
}

WindowPlace FitIntoArea(const WindowPlace& place, const WindowPlace& area) {
  WindowPlace fitted = place;
  fitted.width = std::min(place.width, area.width);
  fitted.height = std::min(place.height, area.height);
  // The size is cut first so that clamp's upper bound can't fall below its lower one. With x 5000,
  // width 933 and an area 1280 wide, x becomes 1280 - 933 = 347.
  fitted.x = std::clamp(place.x, area.x, area.x + area.width - fitted.width);
  fitted.y = std::clamp(place.y, area.y, area.y + area.height - fitted.height);
  return fitted;
}

}  // namespace browser
