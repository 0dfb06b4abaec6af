#include "browser/probe.h"

#include "toolkit/clipboard.h"
#include "toolkit/picture.h"
#include "toolkit/window.h"

namespace browser {
namespace {

// While the probe runs, the reticle the probe button showed follows the hand
// as the pointer, its hot spot on the centre pixel of its 32 x 32.
constexpr int kCrosshairHotSpot = 15;

// Name and id fields: focus, select all, then copy.
void SelectAndCopy(toolkit::EditBox& field) {
  const std::string text = field.Text();
  SetFocus(field.Handle());
  SendMessageW(field.Handle(), EM_SETSEL, 0, GetWindowTextLengthW(field.Handle()));
  toolkit::PutTextOnClipboard(text);
}

// The outer-HTML field: copy first, then focus and select all.
void CopyAndSelect(toolkit::EditBox& field) {
  toolkit::PutTextOnClipboard(field.Text());
  SetFocus(field.Handle());
  SendMessageW(field.Handle(), EM_SETSEL, 0, GetWindowTextLengthW(field.Handle()));
}

}  // namespace

ElementProbe::ElementProbe(MainWindow& window, automation::PageAutomation& page, const Skin& skin)
    : window_(window),
      page_(page),
      skin_(skin),
      crosshair_(
          toolkit::MakeCursor(skin.crosshair.Get(), skin.scale(kCrosshairHotSpot), skin.scale(kCrosshairHotSpot))) {}

void ElementProbe::Connect() {
  toolkit::PictureBox& button = window_.ProbeButton();
  button.onLeftButtonDown = [this] { OnPress(); };
  // The button's class takes double-clicks: a quick second press arrives as
  // one and must start the probe all the same.
  button.onDoubleClick = [this] { OnPress(); };
  button.onMouseMove = [this] { OnMove(); };
  button.onLeftButtonUp = [this] { OnRelease(); };
  // The capture taken away (another program, a system menu): the release
  // will never come, so the outline goes now.
  button.onCaptureLost = [this] { outline_.Hide(); };
  ProbePanel& panel = window_.Probe();
  panel.nameField.onDoubleClick = [&panel] { SelectAndCopy(panel.nameField); };
  panel.idField.onDoubleClick = [&panel] { SelectAndCopy(panel.idField); };
  panel.outerHtmlField.onDoubleClick = [&panel] { CopyAndSelect(panel.outerHtmlField); };
  panel.closeButton.onClick = [this] { ClosePanel(); };
  // The probe key and the page menu's "探测此元素": one measurement at a point.
  window_.onProbeAt = [this](POINT screenPoint) { ProbeOnce(screenPoint); };
}

void ElementProbe::ProbeOnce(POINT screenPoint) {
  window_.Probe().Panel().SetVisible(true);
  window_.LayOutMainWindow();
  // No outline: nothing would take it away again, as a release does.
  Measure(screenPoint, false);
}

void ElementProbe::OnPress() {
  if (probing_) {
    // A second press while probing ends it; pointer and picture stay as they are.
    probing_ = false;
    outline_.Hide();
    ReleaseCapture();
    return;
  }
  probing_ = true;
  toolkit::PictureBox& button = window_.ProbeButton();
  button.SetPointer(crosshair_.Get());
  SetCursor(crosshair_.Get());
  button.SetPicture(nullptr);
  toolkit::ProcessPendingMessages();
  window_.Probe().Panel().SetVisible(true);
  window_.LayOutMainWindow();
  // The release may already have come among the pending messages; the
  // capture would then outlast the press.
  if (probing_) SetCapture(button.Handle());
}

void ElementProbe::OnMove() {
  if (probing_) ProbeAtCursor();
}

void ElementProbe::OnRelease() {
  if (!probing_) return;
  probing_ = false;
  outline_.Hide();
  ReleaseCapture();
  toolkit::PictureBox& button = window_.ProbeButton();
  button.SetPointer(nullptr);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  button.SetPicture(skin_.crosshair.Get());
}

void ElementProbe::ProbeAtCursor() {
  POINT point{};
  GetCursorPos(&point);
  Measure(point, true);
}

void ElementProbe::Measure(POINT point, bool outline) {
  ProbePanel& panel = window_.Probe();
  for (toolkit::EditBox* field : {&panel.frameIndexField, &panel.frameField, &panel.sizeField, &panel.positionField,
                                  &panel.nameField, &panel.idField, &panel.outerHtmlField})
    field->SetText("");
  const HWND view = window_.Browser().GetHostWindow();
  if (!view || WindowFromPoint(point) != view) {
    outline_.Hide();
    return;
  }
  ScreenToClient(view, &point);
  // A zoomed page is laid out in CSS pixels: the point is found, and the
  // element's box read, in the page's own units; the outline is drawn back
  // in view pixels.
  const double zoom = window_.ZoomFactor();
  const ProbeReading reading =
      MeasureElementAt(page_, static_cast<int>(point.x / zoom), static_cast<int>(point.y / zoom));
  ShowReading(reading);
  if (outline) ShowOutline(view, reading, zoom);
}

void ElementProbe::ShowReading(const ProbeReading& r) {
  ProbePanel& panel = window_.Probe();
  panel.nameField.SetText(r.name);
  panel.idField.SetText(r.id);
  panel.outerHtmlField.SetText(r.outerHtml);
  panel.frameIndexField.SetText(r.frameIndex);
  panel.positionField.SetText(r.position);
  panel.sizeField.SetText(r.size);
  panel.frameField.SetText(r.frameHtml);
}

void ElementProbe::ShowOutline(HWND view, const ProbeReading& r, double zoom) {
  if (!r.outline) {
    outline_.Hide();
    return;
  }
  const auto scaled = [zoom](int cssPixels) { return static_cast<int>(cssPixels * zoom + 0.5); };
  POINT corner{scaled(r.outline->left), scaled(r.outline->top)};
  ClientToScreen(view, &corner);
  const RECT box{corner.x, corner.y, corner.x + scaled(r.outline->width), corner.y + scaled(r.outline->height)};
  RECT clip;
  GetClientRect(view, &clip);
  MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&clip), 2);
  outline_.Show(window_.Handle(), box, clip);
}

void ElementProbe::ClosePanel() {
  // Hidden, the panel gets no rows at the layout and the browser area takes
  // its 55 rows back.
  window_.Probe().Panel().SetVisible(false);
  window_.LayOutMainWindow();
}

}  // namespace browser
