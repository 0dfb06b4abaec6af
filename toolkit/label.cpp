/*
 * Wraps the system's STATIC control and the group box frame. The colour setters only record state
 * and ask for a repaint; the drawing choice is made in OnControlColor, when the parent reflects
 * the colour message. Presses arrive through OnCommand in the same way.
 */
#include "label.h"

namespace toolkit {

bool Label::Create(const CreateArgs& args) {
  // SS_NOTIFY: the text takes presses (a skinned title bar drags by it).
  const DWORD layout = args.multiLine ? SS_LEFT : SS_LEFT | SS_CENTERIMAGE;
  // SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
  const DWORD style = layout | SS_NOPREFIX | SS_NOTIFY | (args.visible ? WS_VISIBLE : 0);
  if (!CreateChild(L"STATIC", style, 0, args.text, args.parent, args.rect)) return false;
  SetBorder(args.border);
  return true;
}

void Label::SetBorder(bool border) {
  LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  exStyle = border ? (exStyle | WS_EX_STATICEDGE) : (exStyle & ~static_cast<LONG_PTR>(WS_EX_STATICEDGE));
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle);
  // The system caches frame styles, so SWP_FRAMECHANGED is needed to apply the new edge; the zeros
  // are ignored.
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void Label::SetTextColor(COLORREF color) {
  // A separate flag, because colour 0 is black and a valid choice.
  colored_ = true;
  textColor_ = color;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Label::SetBackgroundColor(COLORREF color) {
  backgroundColor_ = color;
  background_.Reset(CreateSolidBrush(color));
  // Background colour and transparency exclude each other: the last setter called wins.
  transparent_ = false;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Label::SetTransparent() {
  transparent_ = true;
  background_.Reset();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Label::SetFont(HFONT font) { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

bool Label::OnCommand(WORD code) {
  if (code == STN_CLICKED && onPress) {
    onPress();
    return true;
  }
  if (code == STN_DBLCLK && onDoubleClick) {
    onDoubleClick();
    return true;
  }
  // Without a matching callback the notification stays unhandled.
  return false;
}

HBRUSH Label::OnControlColor(HDC dc) {
  if (!colored_ && !background_ && !transparent_) return nullptr;
  ::SetTextColor(dc, colored_ ? textColor_ : GetSysColor(COLOR_WINDOWTEXT));
  if (transparent_) {
    // The parent's picture is painted under the text, which the static
    // control then draws without a background of its own.
    PaintParentBackground(hwnd_, dc);
    SetBkMode(dc, TRANSPARENT);
    // A null brush is still a real handle, so the caller does not mistake it for no answer.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  if (background_) {
    SetBkColor(dc, backgroundColor_);
    return background_.Get();
  }
  // Only the text colour was set, so the background keeps the button face colour.
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

bool GroupBox::Create(const CreateArgs& args) {
  return CreateChild(L"BUTTON", WS_VISIBLE | BS_GROUPBOX, 0, args.text, args.parent, args.rect);
}

}  // namespace toolkit
