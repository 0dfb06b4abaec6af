/*
 * Builds a frameless dialog centred over its owner and runs it modally until its close button
 * destroys the window. Creation makes the child controls at fixed places scaled by the skin and
 * settles which of them paints on top. A second step, which needs the finished window's real size,
 * draws a frame from four thin strips and fits the title bar inside it. The title bar is a label,
 * so moving the window and closing it are wired up by hand.
 */
#include "browser/about_window.h"

#include "browser/main_window.h"
#include "toolkit/modal.h"

namespace browser {
namespace {

// Sizes at 96 DPI; every use goes through the scale.
constexpr int kWidth = 465, kHeight = 231;
constexpr COLORREF kTitleColor = RGB(33, 99, 210);

}  // namespace

void AboutWindow::ShowModal(HWND owner, const Skin& skin) {
  if (!Create(owner, skin)) return;
  OnCreated();
  toolkit::RunModal(window_.Handle(), owner);
}

bool AboutWindow::Create(HWND owner, const Skin& skin) {
  // Places at 96 DPI, scaled for the screen the pictures were made for.
  const DpiScale s = scale_ = skin.scale;
  const auto at = [s](int x, int y, int width, int height) { return s.Of(toolkit::Rect{x, y, width, height}); };
  RECT ownerRect{};
  GetWindowRect(owner, &ownerRect);
  // Centres over the owner: at scale 1, an owner at 100 that is 1000 wide gives 100 + (1000 - 465)
  // / 2 = 367.
  const int x = ownerRect.left + ((ownerRect.right - ownerRect.left) - s(kWidth)) / 2;
  const int y = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - s(kHeight)) / 2;
  if (!window_.Create({"关于", {x, y, s(kWidth), s(kHeight)}, WS_POPUP | WS_CLIPCHILDREN, false})) return false;
  // Owned by the main window: it stays in front of it and goes with it.
  SetWindowLongPtrW(window_.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  window_.SetBackgroundColor(RGB(255, 255, 255));
  HWND parent = window_.Handle();
  // The picture starts 6 above the window's top and, at 96 DPI, ends at 234, past the height of
  // 231; the window clips both edges.
  bool created = picture_.Create({parent, at(0, -6, 264, 240)});
  picture_.SetPicture(skin.about.Get());
  // With &= the remaining controls are still created after one fails, and the result reports that
  // failure.
  created &= titleLabel_.Create({parent, at(0, 0, kWidth, 26), " 关于浏览器"});
  titleLabel_.SetBackgroundColor(kTitleColor);
  titleLabel_.SetTextColor(RGB(255, 255, 255));
  created &= closeButton_.Create({parent, at(429, 0, 36, 22), skin.aboutClose.Set(), "关闭"});
  closeButton_.SetBackdrop(kTitleColor);
  created &= nameLabel_.Create({parent, at(278, 40, 152, 40), "Kelo浏览器"});
  // The font is kept in a member because the label is given only its handle, which must stay valid
  // while the label paints.
  nameFont_ = toolkit::DefaultFontOfSize(s(24), FW_BOLD);
  nameLabel_.SetFont(nameFont_.Get());
  nameLabel_.SetBackgroundColor(RGB(255, 255, 255));
  nameLabel_.SetTextColor(RGB(33, 99, 210));
  created &= detailsLabel_.Create(
      {parent, at(281, 98, 146, 118), "更新时间：2018/11/15\r\n\r\n\r\n\r\n ◆承接软件定制服务◆", false, true, true});
  detailsLabel_.SetBackgroundColor(RGB(255, 255, 255));
  detailsLabel_.SetTextColor(RGB(70, 80, 100));
  for (toolkit::PictureBox* border : {&borderTop_, &borderLeft_, &borderRight_, &borderBottom_})
    created &= border->Create({parent, {0, 0, 1, 1}});
  // The label lies over the picture's top rows; the button and the borders
  // over the label. Siblings that overlap paint over each other unless the
  // lower ones leave the upper ones out.
  for (HWND lower : {picture_.Handle(), titleLabel_.Handle()})
    SetWindowLongPtrW(lower, GWL_STYLE, GetWindowLongPtrW(lower, GWL_STYLE) | WS_CLIPSIBLINGS);
  // Each call puts its window above the ones raised before, so the order matters: label, then
  // button, then borders.
  SetWindowPos(titleLabel_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(closeButton_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (toolkit::PictureBox* border : {&borderTop_, &borderLeft_, &borderRight_, &borderBottom_})
    SetWindowPos(border->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  titleLabel_.onPress = [this] { toolkit::StartWindowMove(window_.Handle()); };
  // Destroying the window is what ends the modal loop in ShowModal.
  closeButton_.onClick = [this] { DestroyWindow(window_.Handle()); };
  return created;
}

// Needs the controls that Create made. The borders begin as 1 x 1 boxes and get their places and
// colour here.
void AboutWindow::OnCreated() {
  for (toolkit::PictureBox* border : {&borderTop_, &borderLeft_, &borderRight_, &borderBottom_})
    border->SetBackgroundColor(kBorderColor);
  const toolkit::Rect bounds = window_.Bounds();
  const int w = bounds.width, h = bounds.height, line = scale_(1);
  borderLeft_.Move({0, 0, line, h});
  borderRight_.Move({w - line, 0, line, h});
  // The side strips take the corners, so top and bottom run between them: for a width of 465 and a
  // line of 1 they start at 1 and are 463 wide.
  borderTop_.Move({line, 0, w - 2 * line, line});
  borderBottom_.Move({line, h - line, w - 2 * line, line});
  const toolkit::Rect title = titleLabel_.Bounds();
  titleLabel_.Move({line, line, w - 2 * line, title.height});
  const toolkit::Rect close = closeButton_.Bounds();
  // Overrides the x given at creation: 465 - 44 = 421 at 96 DPI, which leaves 8 to the right of
  // the 36 wide button.
  closeButton_.Move({w - scale_(44), close.y, close.width, close.height});
}

}  // namespace browser
