/*
 * Runs a push button as a small state machine over mouse messages. HandleMessage picks a look,
 * SetLook stores it and requests a repaint, and PaintContent chooses the matching picture. A press
 * takes the mouse capture, so moves and the release still arrive once the pointer has left the
 * button. Meanwhile the look also records whether the press is still over it, which helps decide
 * whether the release is a click.
 */
#include "picture_button.h"

#include <windowsx.h>

#include "base/win_handles.h"
#include "picture.h"

namespace toolkit {

bool PictureButton::Create(const CreateArgs& args) {
  pictures_ = args.pictures;
  return CreateCustom(L"KeloPictureButton", WS_VISIBLE | WS_CLIPSIBLINGS, args.parent, args.rect, args.text);
}

void PictureButton::SetPictures(const PictureSet& pictures) {
  pictures_ = pictures;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureButton::SetBackdrop(COLORREF color) {
  hasBackdrop_ = true;
  backdrop_ = color;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureButton::SetLook(Look look) {
  // Each mouse move ends up here, so an unchanged look must not cause a repaint.
  if (look == look_) return;
  look_ = look;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureButton::PaintContent(HDC target) {
  RECT client;
  GetClientRect(hwnd_, &client);
  // Drawn off screen first, so the parent's picture and ours never flicker.
  base::UniqueMemoryDc dc(CreateCompatibleDC(target));
  // Made from `target`: a new memory DC holds a one-bit bitmap, and a canvas made to match that
  // would be monochrome.
  base::UniqueBitmap canvas(CreateCompatibleBitmap(target, client.right, client.bottom));
  const base::UniqueSelection selected = base::Select(dc.Get(), canvas.Get());
  if (hasBackdrop_) {
    base::UniqueBrush brush(CreateSolidBrush(backdrop_));
    FillRect(dc.Get(), &client, brush.Get());
  } else {
    FillRect(dc.Get(), &client, GetSysColorBrush(COLOR_BTNFACE));
    PaintParentBackground(hwnd_, dc.Get());
  }
  HBITMAP picture = pictures_.normal;
  if (look_ == Look::Hot && pictures_.hot) picture = pictures_.hot;
  if (look_ == Look::Pressed && pictures_.pressed) picture = pictures_.pressed;
  DrawPicture(dc.Get(), picture, client);
  BitBlt(target, 0, 0, client.right, client.bottom, dc.Get(), 0, 0, SRCCOPY);
}

bool PictureButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (HandlePaintMessage(message, wParam, result)) return true;
  switch (message) {
    case WM_MOUSEMOVE:
      if (!tracking_) {
        // A leave request is used up by one WM_MOUSELEAVE, so it is made again on the first move
        // after it.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      if (GetCapture() == hwnd_) {
        RECT client;
        GetClientRect(hwnd_, &client);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SetLook(PtInRect(&client, at) ? Look::Pressed : Look::Normal);
      } else {
        SetLook(Look::Hot);
      }
      return true;
    case WM_MOUSELEAVE:
      tracking_ = false;
      if (GetCapture() != hwnd_) SetLook(Look::Normal);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd_);
      SetLook(Look::Pressed);
      return true;
    case WM_LBUTTONUP: {
      // Read before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case resets a
      // pressed look to Normal, and the click would be lost.
      const bool wasPressed = look_ == Look::Pressed;
      if (GetCapture() == hwnd_) ReleaseCapture();
      RECT client;
      GetClientRect(hwnd_, &client);
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool inside = PtInRect(&client, at) != FALSE;
      SetLook(inside ? Look::Hot : Look::Normal);
      // The handler may end the program or open a modal window: it runs last.
      if (wasPressed && inside && onClick) onClick();
      return true;
    }
    case WM_CAPTURECHANGED:
      // When another window takes the capture the press is dropped, so a later release makes no
      // click.
      if (look_ == Look::Pressed) SetLook(Look::Normal);
      return true;
    default:
      return false;
  }
}

}  // namespace toolkit
