#include "toolkit/dpi.h"

namespace toolkit {
namespace {

// Newer than the system headers this builds against: looked up by name.
template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// DPI_AWARENESS_CONTEXT values.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));

}  // namespace

void BecomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (const auto setContext = User32Function<SetContext>("SetProcessDpiAwarenessContext")) {
    // Version 2 also scales the system's own parts (menus, dialogs); Wine
    // knows only the first.
    if (setContext(kPerMonitorAwareV2) || setContext(kPerMonitorAware)) return;
  }
  SetProcessDPIAware();
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int DpiOfWindow(HWND window) {
  using GetDpiForWindow = UINT(WINAPI*)(HWND);
  static const auto getDpi = User32Function<GetDpiForWindow>("GetDpiForWindow");
  const UINT dpi = getDpi && window ? getDpi(window) : 0;
  return dpi ? static_cast<int>(dpi) : SystemDpi();
}

}  // namespace toolkit
