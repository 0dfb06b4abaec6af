#include "label.h"

namespace toolkit {

bool Label::Create(const CreateArgs& args) {
  const DWORD style = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | (args.visible ? WS_VISIBLE : 0);
  if (!CreateChild(L"STATIC", style, 0, args.text, args.parent, args.rect)) return false;
  SetBorder(args.border);
  return true;
}

void Label::SetBorder(bool border) {
  LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  exStyle = border ? (exStyle | WS_EX_STATICEDGE) : (exStyle & ~static_cast<LONG_PTR>(WS_EX_STATICEDGE));
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle);
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

bool GroupBox::Create(const CreateArgs& args) {
  return CreateChild(L"BUTTON", WS_VISIBLE | BS_GROUPBOX, 0, args.text, args.parent, args.rect);
}

}  // namespace toolkit
