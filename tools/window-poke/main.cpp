// window-poke: drives the running browser from outside for ./kelo run.
//   window-poke wait | menu | about | close-about | close
// wait: until the main window shows a page (its status bar names one).
#include <windows.h>

#include <cstdio>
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

bool OpenTheMenu() {
  if (poke::OpenMenu()) return true;
  return ClickChild(MainWindow(), "菜单") && poke::WaitFor([] { return poke::OpenMenu(); }, 5000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: window-poke wait | menu | about | close-about | close\n", stderr);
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
  } else if (!std::strcmp(what, "close")) {
    done = ClickChild(MainWindow(), "关闭");
  }
  if (!done) std::fprintf(stderr, "window-poke: %s did not work\n", what);
  return done ? 0 : 1;
}
