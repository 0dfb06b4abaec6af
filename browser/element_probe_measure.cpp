#include "browser/element_probe_measure.h"

#include "automation/answer_reading.h"
#include "base/ascii_text.h"
#include "browser/element_probe_scripts.h"

namespace browser {
namespace {

using automation::AnswerToInteger;

struct Geometry {
  int left = 0, top = 0;
  std::string width, height;  // the answers as they are: shown as text
};

std::string Script(const std::string& point, std::string_view piece) { return point + std::string(piece); }

std::string Script(const std::string& point, std::string_view rect, std::string_view piece) {
  return point + std::string(rect) + std::string(piece);
}

// Position from P + R + Left/Top; the size from P + Width/Height (`sizeRect`
// empty) or T + R + Width/Height (the frame case).
Geometry ReadGeometry(automation::PageAutomation& page, const std::string& point, std::string_view sizeRect) {
  Geometry g;
  g.left = AnswerToInteger(page.RunPageScript(Script(point, kProbeRectScript, kProbeLeftScript)));
  g.top = AnswerToInteger(page.RunPageScript(Script(point, kProbeRectScript, kProbeTopScript)));
  g.width = page.RunPageScript(Script(point, sizeRect, kProbeWidthScript));
  g.height = page.RunPageScript(Script(point, sizeRect, kProbeHeightScript));
  return g;
}

std::string PositionText(const Geometry& g) { return std::to_string(g.left) + "，" + std::to_string(g.top); }
std::string SizeText(const Geometry& g) { return g.width + "×" + g.height; }

std::optional<ProbeBox> BoxOf(const Geometry& g, int offsetLeft = 0, int offsetTop = 0) {
  const ProbeBox box{g.left + offsetLeft, g.top + offsetTop, AnswerToInteger(g.width), AnswerToInteger(g.height)};
  if (box.width <= 0 || box.height <= 0) return std::nullopt;
  return box;
}

void ClearUndefined(std::string& field) {
  if (field == automation::kAnswerUndefined) field.clear();
}

// The element at the point is a frame: the readings describe the element
// inside it, found at the point less the frame element's position.
void MeasureInsideFrame(automation::PageAutomation& page, int x, int y, int frameCount, const Geometry& frameElement,
                        ProbeReading& r) {
  r.frameHtml = r.outerHtml;
  const std::string found = page.RunPageScript(ProbeFrameSearchScript(x, y));
  // The count is the one read at the start of this measurement: a second
  // reading in the same measurement can only give the same number.
  if (IsPlainNumberText(found))
    r.frameIndex = std::to_string(AnswerToInteger(found) + 1) + "/" + std::to_string(frameCount);

  // The frame element's position is the one this measurement has just read
  // with the same scripts at the same point (P + R + Left/Top): read again,
  // it can only give the same numbers.
  const int frameLeft = frameElement.left;
  const int frameTop = frameElement.top;
  const std::string inner = ProbeInnerPointScript(x, y, x - frameLeft, y - frameTop);
  r.name = page.RunPageScript(Script(inner, kProbeInnerNameScript));
  r.id = page.RunPageScript(Script(inner, kProbeInnerIdScript));
  r.outerHtml = page.RunPageScript(Script(inner, kProbeInnerOuterHtmlScript));
  const Geometry g = ReadGeometry(page, inner, kProbeRectScript);
  r.position = PositionText(g);
  r.size = SizeText(g);
  // A frame whose document the page cannot reach gives no inner area: the
  // frame element is then what the pointer is on.
  r.outline = BoxOf(g, frameLeft, frameTop);
  if (!r.outline) r.outline = BoxOf(frameElement);
}

}  // namespace

ProbeReading MeasureElementAt(automation::PageAutomation& page, int x, int y) {
  ProbeReading r;
  r.name = page.GetPropertyAtPoint("name", x, y);
  r.id = page.GetPropertyAtPoint("id", x, y);
  r.outerHtml = page.GetPropertyAtPoint("outerHTML", x, y);
  const int frameCount = page.GetFrameCount();
  r.frameIndex = std::to_string(frameCount);
  const Geometry g = ReadGeometry(page, ProbePointScript(x, y), "");
  r.position = PositionText(g);
  r.size = SizeText(g);
  r.outline = BoxOf(g);
  const std::string tag = base::AsciiLower(page.GetPropertyAtPoint("tagName", x, y));
  if (tag == "iframe" || tag == "frame") MeasureInsideFrame(page, x, y, frameCount, g, r);
  ClearUndefined(r.name);
  ClearUndefined(r.id);
  return r;
}

}  // namespace browser
