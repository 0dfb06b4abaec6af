// A program that starts the facade as the browser does: from its main
// window's creation, with node.dll looked for in its own folder. It writes
// "started" once Start has come back and its window has been shown; the
// test runs it from a folder without node.dll.
#include <windows.h>

#include <cstdio>
#include <string>

#include "facade/web_browser.h"
#include "webview/webview_host.h"

namespace {

webview::WebViewHost host;
facade::WebBrowser browser(host);

LRESULT CALLBACK MainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    std::string storage, agent;
    browser.Start(window, "", "", storage, agent, false, false);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = MainProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"KeloFacadeMain";
  RegisterClassW(&windowClass);
  const HWND window = CreateWindowExW(0, L"KeloFacadeMain", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  std::printf("started %d\n", window != nullptr);
  std::fflush(stdout);
  if (window) DestroyWindow(window);
  return 3;
}
