// How page scripts read the page's scroll offset. document.body.scrollTop
// and scrollLeft read 0 on every standards-mode page (there the root element
// scrolls, not the body), which would report page positions without the
// scroll and make a scroll that keeps one axis jump back to 0 on it. The
// window's offsets are right in both modes and need no body.
#pragma once
#include <string_view>

namespace automation {

inline constexpr std::string_view kScrollLeft = "window.pageXOffset";
inline constexpr std::string_view kScrollTop = "window.pageYOffset";

}  // namespace automation
