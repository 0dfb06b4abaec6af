// The parts of the host window that need a real window but no page.
#include <gtest/gtest.h>

#include "webview/webview_host.h"

namespace webview {
namespace {

HWND MakeWindow(const wchar_t* className, WNDPROC procedure, int x, int y, int width, int height) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, className, L"", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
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
  const HWND window = MakeWindow(L"KeloResizable", DefWindowProcW, left, top, w, h);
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
      {w - 1, h - 1, HTBOTTOMRIGHT}, {w - 1, h - 8, HTBOTTOMRIGHT}, {2, 2, HTTOPLEFT}, {200, 2, HTTOP},
      {2, 150, HTLEFT},              {w - 2, 150, HTRIGHT},        {200, h - 2, HTBOTTOM},
      {2, h - 2, HTBOTTOMLEFT},      {w - 2, 2, HTTOPRIGHT},       {200, 150, HTCLIENT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host.HitTestResizeBorder(window, ScreenPoint(left + c.x, top + c.y)), c.hit)
        << "(" << c.x << ", " << c.y << ")";

  ShowWindow(window, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(window));
  for (const auto& c : cases)
    EXPECT_EQ(host.HitTestResizeBorder(window, ScreenPoint(c.x, c.y)), HTCLIENT) << "maximized";
  DestroyWindow(window);
}

}  // namespace
}  // namespace webview
