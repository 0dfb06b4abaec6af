// window-poke: drives the running browser from outside for ./kelo run.
//   window-poke wait | menu | about | close-about | close | find TEXT |
//               probe X Y | page-menu X Y | escape
// wait: until the main window shows a page (its status bar names one).
// find, probe and page-menu use real input (keys, pointer, right-click) at
// a point (X, Y) of the browser area; escape closes an open menu.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "poke.h"

namespace {

HWND MainWindow() {
  return poke::WaitFor([] { return poke::FindTopLevel("KeloToolkitWindow", "Kelo_browser"); }, 5000);
}

bool ClickChild(HWND parent, const char* text) {
  HWND button = parent ? poke::FindChild(parent, "KeloPictureButton", text) : nullptr;
  if (!button) return false;
  poke::Click(button);
  return true;
}

// The browser area: the shape box without controls.
HWND BrowserArea(HWND main) {
  for (HWND box = FindWindowExW(main, nullptr, L"KeloShapeBox", nullptr); box;
       box = FindWindowExW(main, box, L"KeloShapeBox", nullptr))
    if (!GetWindow(box, GW_CHILD)) return box;
  return nullptr;
}

// The main window in front with the point (x, y) of its browser area on the
// screen; false when there is no such window.
bool PointInView(const char* x, const char* y, POINT& screen) {
  HWND main = MainWindow();
  HWND area = main ? BrowserArea(main) : nullptr;
  if (!area || !x || !y) return false;
  SetForegroundWindow(main);
  screen = poke::ScreenPoint(area, std::atoi(x), std::atoi(y));
  return true;
}

bool OpenTheMenu() {
  if (poke::OpenMenu()) return true;
  return ClickChild(MainWindow(), "菜单") && poke::WaitFor([] { return poke::OpenMenu(); }, 5000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(
        "usage: window-poke wait | menu | about | close-about | close | find TEXT | probe X Y | page-menu X Y"
        " | escape\n",
        stderr);
    return 2;
  }
  const char* what = argv[1];
  bool done = false;
  if (!std::strcmp(what, "wait")) {
    done = poke::WaitFor(
               [] {
                 HWND main = poke::FindTopLevel("KeloToolkitWindow", "Kelo_browser");
                 if (!main) return static_cast<HWND>(nullptr);
                 for (HWND s = FindWindowExW(main, nullptr, L"Static", nullptr); s;
                      s = FindWindowExW(main, s, L"Static", nullptr))
                   if (poke::TextOf(s).find("→") != std::string::npos) return s;
                 return static_cast<HWND>(nullptr);
               },
               90000) != nullptr;
  } else if (!std::strcmp(what, "menu")) {
    done = OpenTheMenu();
  } else if (!std::strcmp(what, "about")) {
    if (OpenTheMenu()) {
      poke::ChooseMenuItem(poke::OpenMenu(), 3);
      done = poke::WaitFor([] { return poke::FindTopLevel("KeloToolkitWindow", "关于"); }, 5000) != nullptr;
    }
  } else if (!std::strcmp(what, "close-about")) {
    done = ClickChild(poke::FindTopLevel("KeloToolkitWindow", "关于"), "关闭");
  } else if (!std::strcmp(what, "find") && argc > 2) {
    POINT unused{};
    if (PointInView("0", "0", unused)) {
      poke::PressKeys({VK_CONTROL, 'F'});
      const HWND box = poke::WaitFor(
          [] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            HWND main = MainWindow();
            if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info)) return static_cast<HWND>(nullptr);
            return poke::ClassOf(GetParent(info.hwndFocus)) == "KeloShapeBox" ? info.hwndFocus : nullptr;
          },
          5000);
      if (box) {
        const std::string text = argv[2];
        const std::wstring wide(text.begin(), text.end());
        SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        poke::PressKeys({VK_RETURN});
        done = true;
      }
    }
  } else if (!std::strcmp(what, "probe") && argc > 3) {
    POINT at{};
    if (PointInView(argv[2], argv[3], at)) {
      poke::MovePointer(at);
      poke::PressKeys({VK_CONTROL, VK_SHIFT, 'X'});
      done = true;
    }
  } else if (!std::strcmp(what, "page-menu") && argc > 3) {
    POINT at{};
    if (PointInView(argv[2], argv[3], at)) {
      poke::ClickAt(at, true);
      done = poke::WaitFor([] { return poke::OpenMenu(); }, 5000) != nullptr;
    }
  } else if (!std::strcmp(what, "escape")) {
    if (HWND menu = poke::OpenMenu()) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    done = poke::WaitFor([] { return poke::OpenMenu() ? nullptr : GetDesktopWindow(); }, 5000) != nullptr;
  } else if (!std::strcmp(what, "close")) {
    done = ClickChild(MainWindow(), "关闭");
  }
  if (!done) std::fprintf(stderr, "window-poke: %s did not work\n", what);
  return done ? 0 : 1;
}
