// The parts of the host window that need a real window but no page.
#include <gtest/gtest.h>

#include <cstdint>

#include "webview/webview_host.h"

namespace webview {
namespace {

HWND MakeWindow(const wchar_t* className, WNDPROC procedure, int x, int y, int width, int height,
                DWORD visible = WS_VISIBLE) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, className, L"", WS_POPUP | visible, x, y, width, height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

LPARAM ScreenPoint(int x, int y) { return MAKELPARAM(x, y); }

TEST(HostWindowProc, WindowWithoutHostObjectGetsDefaultHandling) {
  const HWND window = MakeWindow(L"KeloBareHost", &WebViewHost::HostWindowProc, 10, 10, 120, 80);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(SetWindowTextA(window, "host"));
  char text[16] = {};
  GetWindowTextA(window, text, sizeof(text));
  EXPECT_STREQ(text, "host");
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, ScreenPoint(15, 15)), HTCLIENT);
  DestroyWindow(window);
}

TEST(HitTestResizeBorder, ScreenPointsOfABorderlessWindow) {
  const int left = 100, top = 50, w = 400, h = 300;
  // Hit-testing reads the window's rectangle and state, not the screen: the
  // window is never shown, so Wine maps no X window for it. Shown, maximized
  // and destroyed in a moment, it once ended the test with an X BadWindow
  // error from Wine's X11 driver while another program used the display.
  const HWND window = MakeWindow(L"KeloResizable", DefWindowProcW, left, top, w, h, 0);
  ASSERT_NE(window, nullptr);
  RECT client{};
  GetClientRect(window, &client);
  ASSERT_EQ(client.right, w);
  ASSERT_EQ(client.bottom, h);
  WebViewHost host;
  const struct {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {w - 1, h - 1, HTBOTTOMRIGHT},
      {w - 1, h - 8, HTBOTTOMRIGHT},
      {2, 2, HTTOPLEFT},
      {200, 2, HTTOP},
      {2, 150, HTLEFT},
      {w - 2, 150, HTRIGHT},
      {200, h - 2, HTBOTTOM},
      {2, h - 2, HTBOTTOMLEFT},
      {w - 2, 2, HTTOPRIGHT},
      {200, 150, HTCLIENT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host.HitTestResizeBorder(window, ScreenPoint(left + c.x, top + c.y)), c.hit)
        << "(" << c.x << ", " << c.y << ")";

  // Maximized as Windows records it (the style and the screen's rectangle),
  // still without showing it.
  SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) | WS_MAXIMIZE);
  SetWindowPos(window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(IsZoomed(window));
  for (const auto& c : cases)
    EXPECT_EQ(host.HitTestResizeBorder(window, ScreenPoint(c.x, c.y)), HTCLIENT) << "maximized";
  DestroyWindow(window);
}

TEST(PresentPaintUpdate, OrdinaryWindowOnlyInvalidatesTheChangedRectangle) {
  const HWND window = MakeWindow(L"KeloPaintTarget", DefWindowProcW, 0, 0, 200, 150);
  ASSERT_NE(window, nullptr);
  ValidateRect(window, nullptr);
  WebViewHost::PresentPaintUpdate(1, window, nullptr, 10, 20, 30, 40);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 20);
  EXPECT_EQ(update.right, 40);
  EXPECT_EQ(update.bottom, 60);
  DestroyWindow(window);
}

// A picture such as the engine hands over: a 32-bit DIB selected into a DC.
class Picture {
 public:
  Picture(int width, int height, std::uint32_t pixel) : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; pixels && i < width * height; ++i) pixels[i] = pixel;
    previous_ = SelectObject(dc_, bitmap_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

TEST(PresentPaintUpdate, LayeredWindowShowsTheWholePictureAtOnce) {
  const int left = 300, top = 200, w = 120, h = 90;
  const HWND window = MakeWindow(L"KeloLayeredTarget", DefWindowProcW, left, top, w, h);
  ASSERT_NE(window, nullptr);
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  const Picture green(w, h, 0xFF00C000);  // opaque, premultiplied
  ValidateRect(window, nullptr);
  WebViewHost::PresentPaintUpdate(1, window, green.dc(), 0, 0, 10, 10);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "a layered window is not repainted later";
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, left + 5, top + 5), RGB(0, 0xC0, 0));
  EXPECT_EQ(GetPixel(screen, left + w - 5, top + h - 5), RGB(0, 0xC0, 0)) << "the whole picture, not the change";
  ReleaseDC(nullptr, screen);
  DestroyWindow(window);
}

}  // namespace
}  // namespace webview
