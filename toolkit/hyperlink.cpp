/*
 * Draws its own link text on a custom window and turns a released left button into onClick. The
 * text lives in the window itself, so SetText works as for other controls and WM_SETTEXT only adds
 * a repaint.
 */
#include "hyperlink.h"

namespace toolkit {

bool Hyperlink::Create(const CreateArgs& args) {
  LOGFONTW look{};
  GetObjectW(DefaultFont(), sizeof look, &look);
  look.lfUnderline = TRUE;
  // Made before the window so the first paint can use it; if this fails, painting falls back to
  // the default font.
  font_.Reset(CreateFontIndirectW(&look));
  return CreateCustom(L"KeloHyperlink", args.visible ? WS_VISIBLE : 0, args.parent, args.rect, args.text);
}

bool Hyperlink::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      // TRUE stops further processing, which would put the class's arrow back.
      result = TRUE;
      return true;
    case WM_LBUTTONUP:
      if (onClick) onClick();
      result = 0;
      return true;
    case WM_SETTEXT:
      // The default procedure stores the text; the repaint must follow it to show the new one.
      result = DefWindowProcW(hwnd_, message, wParam, lParam);
      InvalidateRect(hwnd_, nullptr, TRUE);
      return true;
    case WM_PAINT: {
      const base::UniquePainting painting = base::BeginPainting(hwnd_);
      const HDC dc = painting.Get().dc;
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      const int length = GetWindowTextLengthW(hwnd_);
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), length + 1)));
      // Declared after the painting, so it is destroyed first, while the DC is still valid.
      const base::UniqueSelection selected = base::Select(dc, font_ ? font_.Get() : DefaultFont());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 238));
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace toolkit
