// The menu of the page, on a right-click in the browser area: history,
// editing, the link's address, the element probe and the page's source.
#include <windows.h>

#include "browser/main_window.h"
#include "browser/page_menu_scripts.h"
#include "toolkit/clipboard.h"

namespace browser {

// Asks the page about the point before building the menu, because the link item and the enabled
// states depend on the answer. If the script gives no usable answer, the spot is plain: no link
// item, and copy and paste greyed.
void MainWindow::ShowPageMenu(POINT screenPoint) {
  POINT client = screenPoint;
  ScreenToClient(browserArea_.Handle(), &client);
  // elementFromPoint takes CSS pixels, so the zoom is divided out: at zoom 1.25, client x 250
  // becomes 200.
  const double zoom = ZoomFactor();
  const PageSpot spot = ReadPageSpot(
      browser_.RunPageScript(PageSpotScript(static_cast<int>(client.x / zoom), static_cast<int>(client.y / zoom)), 0));

  toolkit::PopupMenu menu("网页菜单");
  const UINT back = menu.AddItem("后退", [this] { RunCommand(BrowserCommand::Back); });
  const UINT forward = menu.AddItem("前进", [this] { RunCommand(BrowserCommand::Forward); });
  menu.AddItem("重新加载", [this] { RunCommand(BrowserCommand::Reload); });
  menu.AddSeparator();
  const UINT copy = menu.AddItem("复制", [this] { view_.EditorCopy(); });
  const UINT paste = menu.AddItem("粘贴", [this] { view_.EditorPaste(); });
  menu.AddItem("全选", [this] { view_.EditorSelectAll(); });
  if (!spot.link.empty())
    menu.AddItem("复制链接地址", [this, link = spot.link] {
      if (!toolkit::PutTextOnClipboard(link)) statusBar_.SetText(" 无法把链接地址放到剪贴板上");
    });
  menu.AddSeparator();
  // The probe gets the unconverted screen point and does its own conversion and zoom division.
  menu.AddItem("探测此元素", [this, screenPoint] {
    if (onProbeAt) onProbeAt(screenPoint);
  });
  menu.AddItem("查看源码", [this] { ViewSource(); });
  menu.SetEnabled(back, browser_.CanGoBack());
  menu.SetEnabled(forward, browser_.CanGoForward());
  menu.SetEnabled(copy, spot.selection);
  menu.SetEnabled(paste, spot.editable);
  menu.Show(window_.Handle(), screenPoint.x, screenPoint.y);
}

}  // namespace browser
