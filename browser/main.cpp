// Kelo_browser.exe: the web-inspection browser. The program-wide objects
// come first, then the exit routine, then the main window and its loop.
#include <windows.h>

#include <memory>

#include "automation/program_page_automation.h"
#include "automation/webview_script_host.h"
#include "browser/main_window.h"
#include "browser/probe.h"
#include "browser/skin.h"
#include "facade/web_browser.h"
#include "toolkit/dpi.h"
#include "toolkit/program_exit.h"
#include "toolkit/window.h"
#include "webview/engine_start.h"
#include "webview/webview_host.h"

namespace {

// The program-wide objects, created before the window and kept until the
// program ends. The view host is made first in memory only because the
// other two hold references to it; it does nothing before the facade's start.
struct ProgramObjects {
  std::unique_ptr<webview::WebViewHost> host = std::make_unique<webview::WebViewHost>();
  std::unique_ptr<facade::WebBrowser> browser = std::make_unique<facade::WebBrowser>(*host);
  std::unique_ptr<automation::WebViewScriptHost> scriptHost = std::make_unique<automation::WebViewScriptHost>(*host);
  std::unique_ptr<automation::ProgramPageAutomation> automation =
      std::make_unique<automation::ProgramPageAutomation>(*scriptHost);
};

ProgramObjects* objects = nullptr;

void ExitRoutine() {
  if (!objects) return;
  // The facade destroys the view, stops the engine (and its browser) and
  // removes the Tab hook; then COM goes with the page automation.
  if (objects->browser) objects->browser->Destroy();
  objects->browser.reset();
  objects->automation.reset();
  objects->scriptHost.reset();
  objects->host.reset();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Drawn for the screen's DPI by the program itself, sharp, rather than
  // stretched by the system.
  toolkit::BecomeDpiAware();
  static ProgramObjects program;
  objects = &program;
  toolkit::SetExitRoutine(&ExitRoutine);
  // The engine's Tab hook hands Tab key-downs to the page itself; the loops
  // must not hand them over a second time.
  static browser::MainWindow* mainWindow = nullptr;
  toolkit::SetMessageFilter([](const MSG& message) {
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && webview::IsTabHookInstalled()) return true;
    // The browser's own keys go to it whatever control has the focus.
    return mainWindow && mainWindow->PreviewInput(message);
  });

  // The browser starts while the window is made: it is most of the wait for
  // the first page.
  program.browser->StartEngineAhead();
  static const browser::Skin skin = browser::LoadSkin(browser::DpiScale{toolkit::SystemDpi()});
  static browser::MainWindow window(*program.browser, *program.host, skin, facade::ProgramDirectory());
  mainWindow = &window;
  if (!window.Create()) toolkit::EndProgram(1);
  static browser::ElementProbe probe(window, *program.automation, skin);
  probe.Connect();
  toolkit::EndProgram(toolkit::RunMessageLoop());
}
