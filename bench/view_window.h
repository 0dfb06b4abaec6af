// What the automation benchmarks share: the engine of the run directory
// started, and a view in a window of 800 x 600.
#pragma once
#include <windows.h>

#include "tests/support/test_paths.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/text_conversions.h"
#include "webview/webview_host.h"

namespace bench {

// The view's window; null when the window or the engine's view could not be made.
inline HWND StartViewWindow(webview::WebViewHost& host, wkeWebView& view) {
  webview::SetEngineLibraryPath(webview::TextToWideString(testing_support::RunDirectory() + "\\node.dll"));
  webview::InitializeEngine();
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"KeloBenchView";
  RegisterClassW(&windowClass);
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window || !host.CreateView(window, false, view)) return nullptr;
  return window;
}

}  // namespace bench
