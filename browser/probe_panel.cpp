#include "browser/probe_panel.h"

namespace browser {
namespace {

constexpr COLORREF kPanelColor = RGB(244, 247, 252);

}  // namespace

bool ProbePanel::Create(HWND parent, const toolkit::Rect& rect, const Skin& skin) {
  if (!box_.Create({parent, rect, false, kPanelColor})) return false;
  HWND panel = box_.Handle();
  // Captions end in a line break, as the form wrote them.
  const struct {
    int x, y;
    const char* text;
  } captions[] = {{5, 9, "Name：\r\n"},  {126, 9, "Id ：\r\n"},   {236, 9, "引用代码：\r\n"},
                  {5, 34, "矩形：\r\n"}, {120, 32, "坐标：\r\n"}, {236, 34, "框架信息：\r\n"}};
  bool created = true;
  for (int i = 0; i < 6; ++i) {
    const int width = i == 2 || i == 5 ? 58 : 32;
    created &= captions_[i].Create({panel, {captions[i].x, captions[i].y, width, 16}, captions[i].text});
    captions_[i].SetBackgroundColor(kPanelColor);
  }
  auto field = [&](toolkit::EditBox& box, toolkit::Rect at) {
    created &= box.Create({panel, at, "", true, false, true});
    box.SetBackgroundColor(RGB(255, 255, 255));
  };
  field(nameField, {36, 5, 80, 20});
  field(idField, {151, 5, 80, 20});
  field(outerHtmlField, {kOuterHtmlFieldLeft, 5, 465, 19});
  field(sizeField, {36, 29, 80, 20});
  field(positionField, {151, 29, 80, 20});
  field(frameIndexField, {293, 29, 34, 20});
  field(frameField, {kFrameFieldLeft, 30, 424, 19});
  created &= closeButton.Create({panel, {766, 16, 24, 20}, skin.panelClose.Set(), "关闭面板"});
  closeButton.SetBackdrop(kPanelColor);
  return created;
}

void ProbePanel::Place(const MainLayout& layout) {
  const Box& p = layout.probePanel;
  box_.Move({p.x, p.y, p.width, p.height});
  const toolkit::Rect outer = outerHtmlField.Bounds();
  outerHtmlField.Move({outer.x, outer.y, layout.outerHtmlFieldWidth, outer.height});
  const toolkit::Rect frame = frameField.Bounds();
  frameField.Move({frame.x, frame.y, layout.frameFieldWidth, frame.height});
  const toolkit::Rect close = closeButton.Bounds();
  closeButton.Move({layout.panelCloseLeft, close.y, close.width, close.height});
}

}  // namespace browser
