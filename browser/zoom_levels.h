// The page zoom's steps, as browsers offer them: Ctrl+plus and Ctrl+minus go
// to the next step, Ctrl+0 back to 100 %. Pure code.
#pragma once
#include <string>
#include <string_view>

namespace browser {

inline constexpr int kNormalZoom = 100;

// The next step above (`larger`) or below the level `percent`; the same
// level at either end.
int NextZoomLevel(int percent, bool larger);

// The site a zoom level belongs to: the address's scheme and host (and
// port), "http://127.0.0.1:8080" for "http://127.0.0.1:8080/a?b"; the whole
// address when it has no host.
std::string ZoomSiteOf(std::string_view address);

}  // namespace browser
