/*
 * Paints a background with a stretched picture over it, and passes mouse messages on to optional
 * callbacks. A new picture or background is stored and the window invalidated, and PaintContent
 * reads it at the next paint. Messages go to HandlePaintMessage first, and a mouse message whose
 * callback is unset is reported as unhandled.
 */
#include "picture_box.h"

#include "picture.h"

namespace toolkit {

bool PictureBox::Create(const CreateArgs& args) {
  return CreateCustom(L"KeloPictureBox", WS_CLIPSIBLINGS | (args.visible ? WS_VISIBLE : 0), args.parent, args.rect, "",
                      CS_DBLCLKS);
}

void PictureBox::SetPicture(HBITMAP bitmap) {
  picture_ = bitmap;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureBox::SetBackgroundColor(COLORREF color) {
  background_.Reset(CreateSolidBrush(color));
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureBox::SetTransparent() {
  transparent_ = true;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureBox::SetPointer(HCURSOR pointer) { pointer_ = pointer; }

void PictureBox::PaintContent(HDC dc) {
  RECT client;
  GetClientRect(hwnd_, &client);
  // Transparency wins over any colour set, and nothing here turns it off again.
  if (transparent_)
    PaintParentBackground(hwnd_, dc);
  else
    FillRect(dc, &client, background_ ? background_.Get() : GetSysColorBrush(COLOR_BTNFACE));
  DrawPicture(dc, picture_, client);
}

bool PictureBox::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (HandlePaintMessage(message, wParam, result)) return true;
  switch (message) {
    case WM_SETCURSOR:
      // Child windows pass WM_SETCURSOR up to their parent, with wParam naming the window under
      // the pointer; this test leaves their cursors alone.
      if (!pointer_ || reinterpret_cast<HWND>(wParam) != hwnd_) return false;
      SetCursor(pointer_);
      result = TRUE;
      return true;
    case WM_LBUTTONDOWN:
      if (!onLeftButtonDown) return false;
      onLeftButtonDown();
      return true;
    // Comes in place of the second WM_LBUTTONDOWN, and only because Create asks for CS_DBLCLKS.
    case WM_LBUTTONDBLCLK:
      if (!onDoubleClick) return false;
      onDoubleClick();
      return true;
    case WM_MOUSEMOVE:
      if (!onMouseMove) return false;
      onMouseMove();
      return true;
    case WM_LBUTTONUP:
      if (!onLeftButtonUp) return false;
      onLeftButtonUp();
      return true;
    case WM_CAPTURECHANGED:
      if (!onCaptureLost) return false;
      onCaptureLost();
      return true;
    default:
      return false;
  }
}

}  // namespace toolkit
