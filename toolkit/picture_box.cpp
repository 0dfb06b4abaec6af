#include "picture_box.h"

namespace toolkit {

bool PictureBox::Create(const CreateArgs& args) {
  return CreateCustom(L"KeloPictureBox", WS_VISIBLE, args.parent, args.rect, "");
}

void PictureBox::SetPicture(HBITMAP bitmap) {
  picture_ = bitmap;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

bool PictureBox::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message == WM_ERASEBKGND && picture_) {
    result = 1;
    return true;
  }
  if (message != WM_PAINT) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  RECT client;
  GetClientRect(hwnd_, &client);
  if (picture_) {
    UniqueMemoryDc source(CreateCompatibleDC(dc));
    SelectedObject selected(source.get(), picture_);
    BITMAP info{};
    GetObjectW(picture_, sizeof info, &info);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, client.right, client.bottom, source.get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  } else {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  }
  EndPaint(hwnd_, &paint);
  result = 0;
  return true;
}

}  // namespace toolkit
