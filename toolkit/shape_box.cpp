/*
 * Fills its whole client area with one brush when the background is erased or printed.
 */
#include "shape_box.h"

namespace toolkit {

bool ShapeBox::Create(const CreateArgs& args) {
  // Made before the window, which may already be erased while it is being created.
  brush_.Reset(CreateSolidBrush(args.color));
  return CreateCustom(L"KeloShapeBox", WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (args.visible ? WS_VISIBLE : 0), args.parent,
                      args.rect, "", CS_DBLCLKS);
}

void ShapeBox::SetColor(COLORREF color) {
  brush_.Reset(CreateSolidBrush(color));
  // TRUE asks for an erase, the step that fills with the new brush.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool ShapeBox::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_ERASEBKGND && message != WM_PRINTCLIENT) return false;
  RECT client;
  GetClientRect(hwnd_, &client);
  FillRect(reinterpret_cast<HDC>(wParam), &client, brush_.Get());
  // Nonzero tells the system that the background is done.
  result = 1;
  return true;
}

}  // namespace toolkit
