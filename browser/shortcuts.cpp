// The commands of the browser's keys and the input the window sees before
// the focused control: shortcuts, Ctrl+wheel zoom and the page's right-click.
#include <windows.h>

#include "browser/addresses.h"
#include "browser/main_window.h"
#include "browser/zoom_levels.h"

namespace browser {
namespace {

bool IsKeyHeld(int key) { return GetKeyState(key) < 0; }

}  // namespace

bool MainWindow::PreviewInput(const MSG& message) {
  if (!message.hwnd || GetAncestor(message.hwnd, GA_ROOT) != window_.Handle()) return false;
  // The user's own click (or Enter or Space) in the page: a download it
  // starts is theirs.
  if (message.hwnd == browserArea_.Handle() &&
      (message.message == WM_LBUTTONDOWN ||
       (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_SPACE))))
    downloadGate_.NoteUserInput();
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Alt held is also told by the message itself (bit 29) when the key
      // state was not brought along.
      const bool alt = IsKeyHeld(VK_MENU) || (message.message == WM_SYSKEYDOWN && (message.lParam & (1 << 29)));
      const BrowserCommand command =
          CommandForKey(static_cast<unsigned>(message.wParam), {IsKeyHeld(VK_CONTROL), alt, IsKeyHeld(VK_SHIFT)});
      return command != BrowserCommand::None && RunCommand(command);
    }
    case WM_MOUSEWHEEL:
      // Ctrl+wheel zooms wherever the pointer is in the window; the page
      // never sees it scroll.
      if (!(GET_KEYSTATE_WPARAM(message.wParam) & MK_CONTROL)) return false;
      return RunCommand(GET_WHEEL_DELTA_WPARAM(message.wParam) > 0 ? BrowserCommand::ZoomIn : BrowserCommand::ZoomOut);
    case WM_RBUTTONUP: {
      if (message.hwnd != browserArea_.Handle()) return false;
      // The page sees the whole click first (its own handlers run); then
      // the browser's menu opens where the button came up.
      TranslateMessage(&message);
      DispatchMessageW(&message);
      // Signed: a point left of or above a screen edge is negative.
      POINT at{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
      ClientToScreen(message.hwnd, &at);
      ShowPageMenu(at);
      return true;
    }
    default:
      return false;
  }
}

bool MainWindow::RunCommand(BrowserCommand command) {
  switch (command) {
    case BrowserCommand::Reload:
      BeginNavigation();
      browser_.Reload();
      return true;
    case BrowserCommand::Escape: {
      const bool anything = loading_ || findBar_.IsOpen();
      findBar_.Close();
      if (loading_) {
        browser_.StopLoading();
        ShowLoading(false);
        ShowPageInfo();
      }
      // With nothing to stop or close, Esc is the page's.
      return anything;
    }
    case BrowserCommand::Find:
      findBar_.Open();
      return true;
    case BrowserCommand::Back:
      // A step with no history does nothing visible.
      if (!browser_.CanGoBack()) return true;
      BeginNavigation();
      browser_.GoBack();
      return true;
    case BrowserCommand::Forward:
      if (!browser_.CanGoForward()) return true;
      BeginNavigation();
      browser_.GoForward();
      return true;
    case BrowserCommand::Home:
      BeginNavigation();
      browser_.LoadUrl(kHomePageAddress);
      return true;
    case BrowserCommand::FocusAddress:
      FocusAddressBox();
      return true;
    case BrowserCommand::ZoomIn:
      SetZoom(NextZoomLevel(zoomPercent_, true));
      return true;
    case BrowserCommand::ZoomOut:
      SetZoom(NextZoomLevel(zoomPercent_, false));
      return true;
    case BrowserCommand::ZoomReset:
      SetZoom(kNormalZoom);
      return true;
    case BrowserCommand::Probe: {
      if (!onProbeAt) return false;
      POINT at{};
      GetCursorPos(&at);
      onProbeAt(at);
      return true;
    }
    default:
      return false;
  }
}

void MainWindow::FocusAddressBox() {
  SetFocus(addressBox_.Handle());
  addressBox_.SelectAll();
}

}  // namespace browser
