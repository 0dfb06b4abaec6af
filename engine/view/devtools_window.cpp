#include "engine/view/devtools_window.h"

#include <windowsx.h>

#include "base/exception_barrier.h"
#include "engine/node_api.h"
#include "engine/support/engine_strings.h"
#include "engine/view/view.h"
#include "engine/view/view_host.h"

namespace engine {
namespace {

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT message) { return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP; }

void WKE_CALL OnFrontEndTitle(wkeWebView, void* param, wkeString title) {
  const char16_t* text = ProcessStrings().Utf16(title);
  SetWindowTextW(static_cast<DevtoolsWindow*>(param)->Window(), text ? reinterpret_cast<const wchar_t*>(text) : L"");
}

void WKE_CALL OnFrontEndPainted(wkeWebView, void* param, HDC, int x, int y, int width, int height) {
  const RECT changed{x, y, x + width, y + height};
  InvalidateRect(static_cast<DevtoolsWindow*>(param)->Window(), &changed, FALSE);
}

void PaintFrontEnd(ViewHost& host, std::uint32_t frontEnd, HWND window) {
  const base::UniquePainting painting = base::BeginPainting(window);
  const HDC dc = painting.Get().dc;
  if (!dc) return;
  RECT client{};
  GetClientRect(window, &client);
  // Not a draining engine call: painting must not run routines that could
  // destroy this window halfway.
  View* page = host.FindView(frontEnd);
  HDC surface = page ? page->ViewDc() : nullptr;
  const int width = page ? page->Width() : 0;
  const int height = page ? page->Height() : 0;
  if (surface) BitBlt(dc, 0, 0, width, height, surface, 0, 0, SRCCOPY);
  // Whatever the page does not cover yet (a larger window before the next
  // frame) is plain white rather than old pixels.
  const RECT right{width, 0, client.right, client.bottom};
  const RECT below{0, height, width, client.bottom};
  FillRect(dc, &right, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(dc, &below, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace

std::unique_ptr<DevtoolsWindow> DevtoolsWindow::Create(ViewHost& host, const CreateArgs& args) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &DevtoolsWindow::WindowProc;
  windowClass.hInstance = ThisModule();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kDevtoolsWindowClass;
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;

  const std::uint32_t frontEnd = host.CreateView();
  if (!frontEnd) return nullptr;
  // From here on the object owns the internal page: any failure closes it.
  std::unique_ptr<DevtoolsWindow> self(new DevtoolsWindow(host, args.inspectedView, frontEnd));
  View* page = host.FindView(frontEnd);
  if (!page) return nullptr;
  page->inspects = args.inspectedView;
  page->routines.title.Set(&OnFrontEndTitle, self.get());
  page->SetPaintRoutine(&OnFrontEndPainted, self.get());

  HWND window = CreateWindowExW(0, kDevtoolsWindowClass, L"DevTools", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                1024, 720, nullptr, nullptr, windowClass.hInstance, self.get());
  if (!window) return nullptr;
  self->window_.Reset(window);
  // Making the window resized the page, which ran engine events: look it up again.
  page = host.FindView(frontEnd);
  if (!page) return nullptr;
  page->host = window;  // the front end's own dialogs belong to its window
  // Shown first, so the page has the window's size before it lays out.
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  if (View* shown = host.FindView(frontEnd)) shown->Navigate(args.frontEndUrl);
  return self;
}

void DevtoolsWindow::UnregisterWindowClass() { UnregisterClassW(kDevtoolsWindowClass, ThisModule()); }

DevtoolsWindow::~DevtoolsWindow() {
  if (HWND window = window_.Get()) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  host_.DestroyView(frontEnd_);
  // window_ goes last: DestroyWindow, with no object behind the window any more.
}

void DevtoolsWindow::BringToFront() {
  HWND window = window_.Get();
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_SHOW);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window);
}

LRESULT CALLBACK DevtoolsWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<DevtoolsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  LRESULT result = 0;
  if (self && base::CatchAll("the developer tools window", false,
                             [&] { return self->Handle(window, message, wParam, lParam, result); }))
    return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

// Every engine call below may run program routines, and one of them may
// close this window (destroying the object): only copies of the members are
// used after such a call.
bool DevtoolsWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  ViewHost& host = host_;
  const std::uint32_t page = frontEnd_;
  const std::uint32_t inspected = inspected_;
  result = 0;
  switch (message) {
    case WM_CLOSE:
      host.CloseDevtools(inspected);
      return true;
    case WM_PAINT:
      PaintFrontEnd(host, page, window);
      return true;
    case WM_ERASEBKGND:
      result = 1;  // painting covers the whole client area
      return true;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) wkeResize(page, LOWORD(lParam), HIWORD(lParam));
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      wkeFireKeyDownEvent(page, static_cast<unsigned>(wParam), HIWORD(lParam), 0);
      return message == WM_KEYDOWN;  // system keys (Alt+F4) keep their meaning
    case WM_KEYUP:
    case WM_SYSKEYUP:
      wkeFireKeyUpEvent(page, static_cast<unsigned>(wParam), HIWORD(lParam), 0);
      return message == WM_KEYUP;
    case WM_CHAR:
      wkeFireKeyPressEvent(page, static_cast<unsigned>(wParam), HIWORD(lParam), 0);
      return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // Drags (a splitter, a scrollbar) keep reaching the page outside the
      // window; a click gives the page the keyboard.
      if (IsButtonDown(message)) {
        if (GetFocus() != window) SetFocus(window);
        SetCapture(window);
      } else if (IsButtonUp(message)) {
        ReleaseCapture();
      }
      wkeFireMouseEvent(page, message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                        static_cast<unsigned>(GET_KEYSTATE_WPARAM(wParam)));
      return true;
    case WM_MOUSEWHEEL: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(window, &point);
      wkeFireMouseWheelEvent(page, point.x, point.y, GET_WHEEL_DELTA_WPARAM(wParam),
                             static_cast<unsigned>(GET_KEYSTATE_WPARAM(wParam)));
      return true;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) != HTCLIENT) return false;
      if (!(wkeFireWindowsMessage(page, window, message, wParam, lParam, &result) & 0xFF)) return false;
      result = TRUE;
      return true;
    case WM_SETFOCUS:
      wkeSetFocus(page);
      return true;
    default:
      return false;
  }
}

}  // namespace engine
