// The navigation bar and the menu: back, forward, refresh, home, the
// address box with its open button, and the menu's four items.
#include <windows.h>

#include "base/whole_file.h"
#include "browser/about_window.h"
#include "browser/addresses.h"
#include "browser/main_window.h"
#include "browser/page_texts.h"
#include "toolkit/codepage.h"
#include "toolkit/command_line.h"

namespace browser {

void MainWindow::ConnectNavigation() {
  // The answers of the history steps are not used: a step with no history
  // does nothing visible.
  backButton_.onClick = [this] { RunCommand(BrowserCommand::Back); };
  forwardButton_.onClick = [this] { RunCommand(BrowserCommand::Forward); };
  refreshButton_.onClick = [this] { OnRefreshButton(); };
  // The address box follows when the new page's title arrives.
  homeButton_.onClick = [this] { RunCommand(BrowserCommand::Home); };
  openButton_.onClick = [this] { OpenAddress(); };
  addressBox_.onKeyDown = [this](UINT key) {
    if (key != VK_RETURN) return false;
    OpenAddress();
    return true;
  };
  menuButton_.onClick = [this] { ShowMenu(); };
}

void MainWindow::BuildMenu() {
  topmostItem_ = menu_.AddItem("窗口置顶", [this] { ToggleTopmost(); });
  menu_.AddSeparator();
  menu_.AddItem("查看源码", [this] { ViewSource(); });
  menu_.AddSeparator();
  menu_.AddItem("检测更新", [this] { StartUpdater(); });
  menu_.AddSeparator();
  menu_.AddItem("关于软件", [this] { ShowAbout(); });
}

void MainWindow::ShowMenu() {
  // 5 pixels below the button's lower edge, aligned with its left edge.
  RECT windowRect;
  GetWindowRect(window_.Handle(), &windowRect);
  const toolkit::Rect button = menuButton_.Bounds();
  menu_.Show(window_.Handle(), windowRect.left + button.x, windowRect.top + button.y + button.height + 5);
}

void MainWindow::ToggleTopmost() {
  const bool topmost = !menu_.IsChecked(topmostItem_);
  menu_.SetChecked(topmostItem_, topmost);
  toolkit::SetTopmost(window_.Handle(), topmost);
  // Stored last: once the setting reads so, the window already is so.
  settings_.Write(kSettingsSection, kTopmostKey, BooleanText(topmost));
}

void MainWindow::ViewSource() {
  const std::string html = browser_.GetSourceHtml();
  const std::string folder = runDirectory_ + "\\LocalStorage";
  const std::string file = folder + "\\temp.html";
  // The folder is the engine's cookie folder and may not be there yet.
  CreateDirectoryW(toolkit::TextToWide(folder).c_str(), nullptr);
  // The page's text as the program holds it: code page 936, no terminator.
  base::WriteWholeFile(file, html);
  toolkit::ProcessPendingMessages();
  // Both paths quoted: the run directory may hold spaces.
  toolkit::RunCommandLine(toolkit::QuoteArgument(runDirectory_ + "\\Plugin\\notepad2.exe") + " " +
                          toolkit::QuoteArgument(file));
}

void MainWindow::StartUpdater() {
  // No folder and no argument: the system's program search finds it, and
  // without an argument the updater shows its window.
  toolkit::RunCommandLine("Update.exe");
}

void MainWindow::ShowAbout() {
  AboutWindow about;
  about.ShowModal(window_.Handle(), skin_);
}

}  // namespace browser
