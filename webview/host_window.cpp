// The host window: creating and tearing down the view, subclassing, message
// translation, painting and the resize border.
#include <windows.h>
#include <imm.h>

#include <cstdint>

#include "base/exception_barrier.h"
#include "base/win_handles.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/input_flags.h"
#include "webview/resize_border.h"
#include "webview/view_keys.h"
#include "webview/webview_host.h"

namespace webview {
namespace {

// The maximized rectangle kept under keys::kMaximizedRect: a zeroed block of
// the process heap, freed with the view.
struct MaximizedRect {
  std::int32_t left, top, right, bottom;
};
static_assert(sizeof(MaximizedRect) == 16);

// Default handling in the window's own character set: a Unicode window's
// text messages carry UTF-16 that the ANSI default would cut at the first NUL byte.
LRESULT DefaultHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return IsWindowUnicode(window) ? DefWindowProcW(window, message, wParam, lParam)
                                 : DefWindowProcA(window, message, wParam, lParam);
}

// WM_CONTEXTMENU's wParam names the window the menu is for, not the key
// state; the flags come from the keys and buttons held now.
unsigned HeldMouseFlags() {
  const struct {
    int key;
    unsigned flag;
  } held[] = {{VK_CONTROL, 0x08}, {VK_SHIFT, 0x04}, {VK_LBUTTON, 0x01}, {VK_MBUTTON, 0x10}, {VK_RBUTTON, 0x02}};
  unsigned flags = 0;
  for (const auto& h : held)
    if (GetKeyState(h.key) < 0) flags |= h.flag;
  return flags;
}

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN || message == WM_RBUTTONDOWN;
}

bool IsButtonUp(UINT message) { return message == WM_LBUTTONUP || message == WM_MBUTTONUP || message == WM_RBUTTONUP; }

// Puts the input method's candidate and composition windows at the caret,
// just below it, so they never cover the text being typed.
void PlaceInputMethodWindows(HWND window, const wkeRect& caret) {
  const RECT area{caret.x, caret.y, caret.x + caret.w, caret.y + caret.h};
  const POINT below{caret.x, caret.y + caret.h};
  CANDIDATEFORM candidate{};
  candidate.dwIndex = 0;
  candidate.dwStyle = CFS_EXCLUDE;
  candidate.ptCurrentPos = below;
  candidate.rcArea = area;
  COMPOSITIONFORM composition{};
  composition.dwStyle = CFS_EXCLUDE;
  composition.ptCurrentPos = below;
  composition.rcArea = area;
  const HIMC context = ImmGetContext(window);
  if (!context) return;
  ImmSetCandidateWindow(context, &candidate);
  ImmSetCompositionWindow(context, &composition);
  ImmReleaseContext(window, context);
}

}  // namespace

WebViewHost::~WebViewHost() {
  if (view_ == 0) return;
  const auto window = static_cast<HWND>(Key(keys::kHostWindow));
  if (window && IsWindow(window) && GetPropA(window, kHostObjectProperty) == this) RestoreWindow();
}

std::unique_ptr<WebViewHost> WebViewHost::Clone() const { return std::make_unique<WebViewHost>(*this); }

void* WebViewHost::Key(const char* key) const { return node::wkeGetUserKeyValue(view_, key); }

void WebViewHost::SetKey(const char* key, void* value) { node::wkeSetUserKeyValue(view_, key, value); }

bool WebViewHost::CreateView(HWND window, bool transparent, wkeWebView& view) {
  InitializeEngine();
  if (view_ != 0 || !IsWindow(window)) return false;
  const wkeWebView created = node::wkeCreateWebView();
  if (created == 0) return false;
  view_ = created;
  view = created;
  SetKey(keys::kHostWindow, window);
  node::wkeSetHandle(view_, window);
  RegisterPaintUpdate(window);
  if (transparent) {
    node::wkeSetTransparent(view_, 1);
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  } else {
    node::wkeSetTransparent(view_, 0);
  }
  SubclassWindow(window);
  RECT client{};
  GetClientRect(window, &client);
  node::wkeResize(view_, client.right - client.left, client.bottom - client.top);
  return true;
}

void WebViewHost::SubclassWindow(HWND window) {
  const auto hostProcedure = reinterpret_cast<LONG_PTR>(&HostWindowProc);
  const LONG_PTR previous = GetWindowLongPtrW(window, GWLP_WNDPROC);
  if (previous == hostProcedure) return;  // already a host window: its object stays in charge
  // Everything the new procedure reads is in place before it can run.
  SetKey(keys::kPreviousProcedure, reinterpret_cast<void*>(previous));
  SetPropA(window, kHostObjectProperty, this);
  SetWindowLongPtrW(window, GWLP_WNDPROC, hostProcedure);
}

void WebViewHost::DestroyView() {
  if (view_ == 0) return;
  if (void* block = Key(keys::kMaximizedRect)) {
    SetKey(keys::kMaximizedRect, nullptr);
    HeapFree(GetProcessHeap(), 0, block);
  }
  RestoreWindow();
  SetKey(keys::kHostWindow, nullptr);
  ClearEventHandlers();
  node::wkeSetHandle(view_, nullptr);
  node::wkeDestroyWebView(view_);
  view_ = 0;
}

void WebViewHost::RestoreWindow() {
  const auto window = static_cast<HWND>(Key(keys::kHostWindow));
  const auto previous = reinterpret_cast<LONG_PTR>(Key(keys::kPreviousProcedure));
  // A view made in a window someone else's view had already subclassed has no
  // procedure of its own to put back; writing a null procedure would break
  // the window.
  if (window && IsWindow(window) && previous) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, previous);
    RemovePropA(window, kHostObjectProperty);
  }
  SetKey(keys::kPreviousProcedure, nullptr);
}

LRESULT CALLBACK WebViewHost::HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* host = static_cast<WebViewHost*>(GetPropA(window, kHostObjectProperty));
  if (!host) return DefaultHandling(window, message, wParam, lParam);
  LRESULT result = 0;
  if (base::CatchAll("the view's window message", false, [&] {
        result = host->HandleWindowMessage(window, message, wParam, lParam);
        return true;
      }))
    return result;
  return DefaultHandling(window, message, wParam, lParam);
}

LRESULT WebViewHost::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(Key(keys::kPreviousProcedure));
  const auto passOn = [&]() -> LRESULT {
    if (!previous) return DefaultHandling(window, message, wParam, lParam);
    return CallWindowProcW(previous, window, message, wParam, lParam);
  };
  // An engine call that took the input ends the message; otherwise the
  // window keeps its normal behaviour.
  const auto unlessConsumed = [&](int engineAnswer) -> LRESULT { return EngineBool(engineAnswer) ? 0 : passOn(); };

  switch (message) {
    case WM_PAINT:
      return Paint(window);
    case WM_ERASEBKGND:
      return 1;  // the page covers the whole client area
    case WM_SIZE: {
      const PackedPoint size = PointFromLParam(lParam);
      node::wkeResize(view_, size.x, size.y);
      node::wkeRepaintIfNeeded(view_);
      return passOn();
    }
    case WM_KEYDOWN:
      return unlessConsumed(node::wkeFireKeyDownEvent(view_, static_cast<unsigned>(wParam), KeyFlags(lParam), 0));
    case WM_KEYUP:
      return unlessConsumed(node::wkeFireKeyUpEvent(view_, static_cast<unsigned>(wParam), KeyFlags(lParam), 0));
    case WM_CHAR:
      return unlessConsumed(node::wkeFireKeyPressEvent(view_, static_cast<unsigned>(wParam), KeyFlags(lParam), 0));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
      if (IsButtonDown(message)) {
        // The page gets keys after a click, and drags keep reaching it when
        // the pointer leaves the window.
        if (GetFocus() != window) SetFocus(window);
        SetCapture(window);
      } else if (IsButtonUp(message)) {
        ReleaseCapture();
      }
      const PackedPoint point = PointFromLParam(lParam);
      return unlessConsumed(node::wkeFireMouseEvent(view_, message, point.x, point.y, MouseFlags(wParam)));
    }
    case WM_CONTEXTMENU: {
      const PackedPoint packed = PointFromLParam(lParam);
      POINT point{packed.x, packed.y};
      // -1 marks a menu asked for from the keyboard: there is no point to convert.
      if (point.x != -1 && point.y != -1) ScreenToClient(window, &point);
      return unlessConsumed(node::wkeFireContextMenuEvent(view_, point.x, point.y, HeldMouseFlags()));
    }
    case WM_MOUSEWHEEL: {
      const PackedPoint packed = PointFromLParam(lParam);
      POINT point{packed.x, packed.y};
      ScreenToClient(window, &point);
      return unlessConsumed(
          node::wkeFireMouseWheelEvent(view_, point.x, point.y, WheelDelta(wParam), MouseFlags(wParam)));
    }
    case WM_SETFOCUS:
      node::wkeSetFocus(view_);
      return 0;
    case WM_KILLFOCUS:
      node::wkeKillFocus(view_);
      return 0;
    case WM_IME_STARTCOMPOSITION:
      PlaceInputMethodWindows(window, node::wkeGetCaretRect(view_));
      return passOn();
    case WM_NCHITTEST:
      if (Key(keys::kResizable)) return HitTestResizeBorder(window, lParam);
      return passOn();
    case WM_GETMINMAXINFO:
      if (!ApplyMaximizedRect(window, reinterpret_cast<MINMAXINFO*>(lParam))) return 0;
      return passOn();
    case WM_DESTROY: {
      // The window's own procedure sees the message while the view still lives.
      const LRESULT result = passOn();
      DestroyView();
      return result;
    }
    case WM_SETCURSOR: {
      LRESULT result = 0;
      return unlessConsumed(node::wkeFireWindowsMessage(view_, window, WM_SETCURSOR, 0, 0, &result));
    }
    default:
      return passOn();
  }
}

LRESULT WebViewHost::Paint(HWND window) {
  node::wkeRepaintIfNeeded(view_);
  const base::UniquePainting painting = base::BeginPainting(window);
  const base::Painting& paint = painting.Get();
  RECT client{};
  GetClientRect(window, &client);
  // Only the part that needs painting is copied; an empty update rectangle
  // means the whole window was asked for.
  RECT area = client;
  const RECT& asked = paint.paint.rcPaint;
  if (asked.left != asked.right && asked.top != asked.bottom) IntersectRect(&area, &asked, &client);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width != 0 && height != 0) {
    BitBlt(paint.dc, area.left, area.top, width, height, node::wkeGetViewDC(view_), area.left - client.left,
           area.top - client.top, SRCCOPY);
  }
  return 0;
}

void WKE_CALL WebViewHost::PresentPaintUpdate(wkeWebView, void* param, HDC dc, int x, int y, int width, int height) {
  const auto window = static_cast<HWND>(param);
  if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) {
    // The copy itself happens once, in WM_PAINT.
    const RECT changed{x, y, x + width, y + height};
    InvalidateRect(window, &changed, TRUE);
    return;
  }
  BITMAP picture{};
  GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof(picture), &picture);
  SIZE size{picture.bmWidth, picture.bmHeight};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const base::UniqueWindowDc windowDc = base::GetWindowDc(window);
  const HDC screen = windowDc.Get().dc;
  if (UpdateLayeredWindow(window, screen, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA)) return;
  // Some engine DCs cannot be read by the layered-window update directly: go
  // through a memory bitmap of our own once.
  const base::UniqueMemoryDc memory(CreateCompatibleDC(screen));
  const base::UniqueBitmap bitmap(CreateCompatibleBitmap(screen, size.cx, size.cy));
  if (!memory || !bitmap) return;
  const base::UniqueSelection selected = base::Select(memory.Get(), bitmap.Get());
  BitBlt(memory.Get(), 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY | CAPTUREBLT);
  UpdateLayeredWindow(window, screen, nullptr, &size, memory.Get(), &origin, 0, &blend, ULW_ALPHA);
}

LRESULT WebViewHost::HitTestResizeBorder(HWND window, LPARAM lParam) {
  if (IsZoomed(window)) return HTCLIENT;
  const PackedPoint packed = PointFromLParam(lParam);
  POINT point{packed.x, packed.y};
  ScreenToClient(window, &point);
  RECT client{};
  GetClientRect(window, &client);
  return static_cast<LRESULT>(ResizeBorderHit(point.x, point.y, client.right, client.bottom));
}

void WebViewHost::SetMaximizedRect(int x, int y, int width, int height) {
  auto* rect = static_cast<MaximizedRect*>(Key(keys::kMaximizedRect));
  if (!rect) {
    rect = static_cast<MaximizedRect*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(MaximizedRect)));
    if (!rect) return;
    SetKey(keys::kMaximizedRect, rect);
    // Without a view there is no key store to own the block.
    if (Key(keys::kMaximizedRect) != rect) {
      HeapFree(GetProcessHeap(), 0, rect);
      return;
    }
  }
  *rect = {x, y, x + width, y + height};
}

bool WebViewHost::ApplyMaximizedRect(HWND, MINMAXINFO* info) {
  const auto* rect = static_cast<const MaximizedRect*>(Key(keys::kMaximizedRect));
  if (!rect || !info) return true;
  info->ptMaxPosition = {rect->left, rect->top};
  info->ptMaxSize = {rect->right - rect->left, rect->bottom - rect->top};
  return false;
}

void WebViewHost::SetResizable(bool resizable) {
  SetKey(keys::kResizable, reinterpret_cast<void*>(static_cast<std::intptr_t>(resizable ? 1 : 0)));
}

void WebViewHost::AttachView(wkeWebView view) { view_ = view; }

wkeWebView WebViewHost::GetView() { return view_; }

HWND WebViewHost::GetHostWindow() { return node::wkeGetHostHWND(view_); }

}  // namespace webview
