/*
 * Builds the probe panel in two steps: Create makes the controls with empty rectangles, and Place
 * gives them their positions, so a created panel has no usable layout until Place runs. Positions
 * in the code are for 96 DPI and go through the stored scale, while values from MainLayout are
 * used as they come. After Rescale, Place must run again for the new scale to take effect.
 */
#include "browser/probe_panel.h"

namespace browser {
namespace {

constexpr COLORREF kPanelColor = RGB(244, 247, 252);

// Captions end in a line break, as the form wrote them.
constexpr struct {
  // Position and width at 96 DPI; Place adds the common height of 16.
  int x, y, width;
  const char* text;
} kCaptions[] = {{5, 9, 32, "Name：\r\n"},  {126, 9, 32, "Id ：\r\n"},   {236, 9, 58, "引用代码：\r\n"},
                 {5, 34, 32, "矩形：\r\n"}, {120, 32, 32, "坐标：\r\n"}, {236, 34, 58, "框架信息：\r\n"}};

}  // namespace

bool ProbePanel::Create(HWND parent, const Skin& skin, DpiScale scale) {
  scale_ = scale;
  // The box comes first because its handle is the parent of every other control; without it
  // nothing else is tried.
  if (!box_.Create({parent, {}, false, kPanelColor})) return false;
  HWND panel = box_.Handle();
  // A failed child does not stop the loop: the rest are still created, and the result is false if
  // one failed.
  bool created = true;
  for (int i = 0; i < 6; ++i) {
    created &= captions_[i].Create({panel, {}, kCaptions[i].text});
    captions_[i].SetBackgroundColor(kPanelColor);
  }
  for (toolkit::EditBox* box :
       {&nameField, &idField, &outerHtmlField, &sizeField, &positionField, &frameIndexField, &frameField}) {
    created &= box->Create({panel, {}, "", true, false, true});
    box->SetBackgroundColor(RGB(255, 255, 255));
  }
  created &= closeButton.Create({panel, {}, skin.panelClose.Set(), "关闭面板"});
  closeButton.SetBackdrop(kPanelColor);
  return created;
}

void ProbePanel::Place(const MainLayout& layout) {
  const Box& p = layout.probePanel;
  box_.Move({p.x, p.y, p.width, p.height});
  // Places at 96 DPI; the two wide fields and the close button follow the
  // panel's width.
  const auto at = [this](toolkit::Control& control, toolkit::Rect at96) { control.Move(scale_.Of(at96)); };
  // The index ties each label to the text Create gave it, so the loops' 6, the caption table and
  // the label array must change together.
  for (int i = 0; i < 6; ++i) at(captions_[i], {kCaptions[i].x, kCaptions[i].y, kCaptions[i].width, 16});
  at(nameField, {36, 5, 80, 20});
  at(idField, {151, 5, 80, 20});
  at(sizeField, {36, 29, 80, 20});
  at(positionField, {151, 29, 80, 20});
  at(frameIndexField, {293, 29, 34, 20});
  // The zero width is only a filler: left, top and height are scaled here, and the width comes
  // from the layout.
  const toolkit::Rect outer = scale_.Of(toolkit::Rect{kOuterHtmlFieldLeft, 5, 0, 19});
  outerHtmlField.Move({outer.x, outer.y, layout.outerHtmlFieldWidth, outer.height});
  const toolkit::Rect frame = scale_.Of(toolkit::Rect{kFrameFieldLeft, 30, 0, 19});
  frameField.Move({frame.x, frame.y, layout.frameFieldWidth, frame.height});
  // Here the left edge is the filler, as the layout supplies it.
  const toolkit::Rect close = scale_.Of(toolkit::Rect{0, 16, 24, 20});
  closeButton.Move({layout.panelCloseLeft, close.y, close.width, close.height});
}

}  // namespace browser
