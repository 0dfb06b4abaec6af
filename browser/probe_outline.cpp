#include "browser/probe_outline.h"

#include <cstdint>

#include "toolkit/picture.h"

namespace browser {
namespace {

constexpr wchar_t kOutlineClass[] = L"KeloProbeOutline";
constexpr int kLineWidth = 2;
// Premultiplied BGRA of the line: an opaque blue that reads on light and dark pages.
constexpr std::uint32_t kLinePixel = 0xFF1A73E8;

LRESULT CALLBACK OutlineProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Belt and braces beside WS_EX_TRANSPARENT: the outline is never hit.
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterOutlineClass() {
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OutlineProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kOutlineClass;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void ProbeOutline::Show(HWND owner, const RECT& box, const RECT& clip) {
  RECT at;
  if (!IntersectRect(&at, &box, &clip)) {
    Hide();
    return;
  }
  // Unchanged: touching the window would make the system send the capture
  // holder another move, and with it another measurement.
  if (SameRect(at, shown_) && window_ && IsWindowVisible(window_.Get())) return;
  if (!window_) {
    if (!RegisterOutlineClass()) return;
    window_.Reset(CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                  kOutlineClass, L"", WS_POPUP, at.left, at.top, 1, 1, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    if (!window_) return;
  }
  if (!Draw(at)) {
    Hide();
    return;
  }
  shown_ = at;
  ShowWindow(window_.Get(), SW_SHOWNOACTIVATE);
}

void ProbeOutline::Hide() {
  if (window_) ShowWindow(window_.Get(), SW_HIDE);
  shown_ = {};
}

bool ProbeOutline::Draw(const RECT& at) {
  const int width = at.right - at.left, height = at.bottom - at.top;
  void* bits = nullptr;
  const base::UniqueBitmap picture = toolkit::MakeAlphaPicture(width, height, bits);
  if (!picture) return false;
  // The line only; the inside stays fully transparent, so the element shows
  // as it is (a tint would need blending the screen may not have).
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool line = x < kLineWidth || y < kLineWidth || x >= width - kLineWidth || y >= height - kLineWidth;
      pixels[static_cast<std::size_t>(y) * width + x] = line ? kLinePixel : 0;
    }
  base::UniqueMemoryDc source(CreateCompatibleDC(nullptr));
  if (!source) return false;
  const base::UniqueSelection selected = base::Select(source.Get(), picture.Get());
  POINT position{at.left, at.top};
  SIZE size{width, height};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return UpdateLayeredWindow(window_.Get(), nullptr, &position, &size, source.Get(), &origin, 0, &blend, ULW_ALPHA) !=
         FALSE;
}

}  // namespace browser
