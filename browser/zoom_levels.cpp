/*
 * Steps a zoom percentage through a fixed table and cuts an address down to its site.
 */
#include "zoom_levels.h"
#include <iterator>

namespace browser {
namespace {

// Must stay in ascending order: both searches stop at the first match and take it for the nearest
// level.
constexpr int kLevels[] = {25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500};

}  // namespace

int NextZoomLevel(int percent, bool larger) {
  if (larger) {
    for (int level : kLevels)
      if (level > percent) return level;
    return kLevels[std::size(kLevels) - 1];
  }
  for (auto it = std::rbegin(kLevels); it != std::rend(kLevels); ++it)
    if (*it < percent) return *it;
  return kLevels[0];
}

std::string ZoomSiteOf(std::string_view address) {
  const size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) return std::string(address);
  const size_t pathStart = address.find_first_of("/?#", scheme + 3);
  // Without a path, pathStart is npos and substr keeps the whole address.
  return std::string(address.substr(0, pathStart));
}

}  // namespace browser
