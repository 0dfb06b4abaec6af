// update.exe: the updater program.
#include <windows.h>

#include "config.h"
#include "toolkit/codepage.h"

namespace {

LRESULT CALLBACK UpdaterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  const updater::HiddenSettings settings(updater::ChooseConfigPath(updater::RunDirectory()));
  const std::wstring title = toolkit::TextToWide(std::string("自动更新V3_7 _ ") + settings.SoftwareName());

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = UpdaterWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"KeloUpdaterWindow";
  if (!RegisterClassW(&windowClass)) return 1;

  HWND window = CreateWindowExW(0, windowClass.lpszClassName, title.c_str(),
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 50, 50, 447,
                                295, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  // Any argument selects the hidden start mode.
  if (__argc <= 1) ShowWindow(window, showCommand);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
