/*
 * Gives self-painted controls one shared window procedure. CreateCustom registers the window class
 * on first use and creates the window; from then on Procedure finds the object by its handle and
 * offers it each message through HandleMessage. What the object leaves unhandled goes to the
 * system's default. Notifications from child windows are tried first on the child's own object.
 */
#include "custom_control.h"

#include "base/exception_barrier.h"
#include "base/win_handles.h"

namespace toolkit {

bool CustomControl::CreateCustom(const wchar_t* className, DWORD style, HWND parent, const Rect& rect,
                                 std::string_view text, UINT classStyle) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), className, &windowClass)) {
    // Set again because the struct was just handed to a lookup that failed.
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = &CustomControl::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system expects a colour index plus one here, so that index 0 is not taken for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass)) return false;
  }
  if (!CreateChild(className, style, 0, text, parent, rect)) return false;
  InvalidateRect(hwnd_, nullptr, TRUE);
  return true;
}

bool CustomControl::HandlePaintMessage(UINT message, WPARAM wParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_ERASEBKGND:
      // Nonzero tells the system that the background is done, which avoids flicker before the
      // paint.
      result = 1;
      return true;
    case WM_PAINT: {
      // Painting through this also marks the area as valid; without that, WM_PAINT would keep
      // coming.
      const base::UniquePainting painting = base::BeginPainting(hwnd_);
      PaintContent(painting.Get().dc);
      return true;
    }
    case WM_PRINTCLIENT:  // a transparent child asks for what lies under it
      PaintContent(reinterpret_cast<HDC>(wParam));
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK CustomControl::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Custom controls hold children too (a picture box as a panel): their
  // notifications come back to them as they would from a window.
  if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT) {
    if (HBRUSH brush = ReflectControlColor(wParam, lParam)) return reinterpret_cast<LRESULT>(brush);
  } else if (message == WM_COMMAND && lParam) {
    // A nonzero lParam is the handle of the sending control; menus and accelerators send zero.
    if (Control* child = FromHandle(reinterpret_cast<HWND>(lParam)))
      if (base::CatchAll("a control's command", false, [&] { return child->OnCommand(HIWORD(wParam)); })) return 0;
  }
  // Null while the window is still being created, so those early messages get default handling.
  if (auto* self = dynamic_cast<CustomControl*>(FromHandle(hwnd))) {
    LRESULT result = 0;
    if (base::CatchAll("a control's message", false,
                       [&] { return self->HandleMessage(message, wParam, lParam, result); }))
      return result;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace toolkit
