// The page scripts of the element probe, piece by piece. A measurement
// composes them around the point under the pointer and runs each through
// PageAutomation::RunPageScript. Their texts are fixed: automation programs
// written against this browser read the same numbers their own copies of
// these scripts give. Pure code.
#pragma once
#include <string>
#include <string_view>

namespace browser {

// R: the element's rectangle, with the body's scroll offset added. The body's
// offset (not the document's) keeps the answers relative to the view in a
// standards-mode page, which the frame case relies on.
inline constexpr std::string_view kProbeRectScript =
    "var sizeObj = dom.getBoundingClientRect();  var bodyOffset = {top: document.body.scrollTop, left: "
    "document.body.scrollLeft};";
inline constexpr std::string_view kProbeLeftScript = "text = parseInt(sizeObj.left + bodyOffset.left);";
inline constexpr std::string_view kProbeTopScript = "text = parseInt(sizeObj.top + bodyOffset.top);";
inline constexpr std::string_view kProbeWidthScript = "text = dom.offsetWidth ;";
inline constexpr std::string_view kProbeHeightScript = "text = dom.offsetHeight ;";
inline constexpr std::string_view kProbeInnerNameScript = "text = dom.name;";
inline constexpr std::string_view kProbeInnerIdScript = "text = dom.id;";
inline constexpr std::string_view kProbeInnerOuterHtmlScript = "text = dom.outerHTML;";

// P(x, y): `dom` := the element at the point (the run trims its leading spaces).
std::string ProbePointScript(int x, int y);
// F(x, y): the 0-based index of the frame element at the point among the
// page's iframes, then among its frames; "-2" when none matches.
std::string ProbeFrameSearchScript(int x, int y);
// T(x, y, dx, dy): `dom` := the element at (dx, dy) inside the document of
// the frame element at (x, y).
std::string ProbeInnerPointScript(int x, int y, int dx, int dy);

// True when `answer` is a number in its plain text form: after one leading
// "+" goes, the text equals the text form of its own numeric value ("3",
// "-2", "1.5"; not "03", "1e2", " 3" or "").
bool IsPlainNumberText(std::string_view answer);

}  // namespace browser
