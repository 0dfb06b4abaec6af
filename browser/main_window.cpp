// The main window: its controls at their places, its start, the layout,
// the page information, moving, maximizing and the daily updater start.
#include "browser/main_window.h"

#include "browser/addresses.h"
#include "browser/engine_failure.h"
#include "browser/layout.h"
#include "browser/page_texts.h"
#include "toolkit/command_line.h"
#include "toolkit/program_exit.h"
#include "webview/engine_start.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace browser {
namespace {

// The program's one main window, for the engine's title routine.
MainWindow* theMainWindow = nullptr;

constexpr int kZoomLabelWidth = 48;
constexpr int kWindowX = 50, kWindowY = 50, kWindowWidth = 933, kWindowHeight = 627;

void MoveTo(toolkit::Control& control, const Box& box) { control.Move({box.x, box.y, box.width, box.height}); }

void MoveLeft(toolkit::Control& control, int left) {
  const toolkit::Rect r = control.Bounds();
  control.Move({left, r.y, r.width, r.height});
}

}  // namespace

void WKE_CALL ShowPageInfoRoutine(wkeWebView, void*, wkeString) {
  if (theMainWindow) theMainWindow->ShowPageInfo();
}

void WKE_CALL LoadingFinishedRoutine(wkeWebView, void*, wkeString, int result, wkeString failedReason) {
  if (!theMainWindow) return;
  theMainWindow->OnLoadingFinished(result, theMainWindow->Browser().EngineStringToText(failedReason));
}

MainWindow::MainWindow(facade::WebBrowser& browser, webview::WebViewHost& view, const Skin& skin,
                       std::string runDirectory)
    : browser_(browser),
      view_(view),
      skin_(skin),
      scale_(skin.scale),
      runDirectory_(std::move(runDirectory)),
      settings_(runDirectory_ + "\\update.dll") {
  theMainWindow = this;
}

bool MainWindow::Create() {
  // Made hidden: the window shows once the engine runs in it, so a failed
  // start never leaves an empty window on the screen.
  if (!window_.Create({"Kelo_browser",
                       {kWindowX, kWindowY, scale_(kWindowWidth), scale_(kWindowHeight)},
                       WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU,
                       false}))
    return false;
  SetWindowLongPtrW(window_.Handle(), GWL_EXSTYLE, GetWindowLongPtrW(window_.Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
  if (!CreateControls()) return false;
  NoteNormalPlace();
  RestoreWindowPlace();
  // Laid out before the engine starts, so the view is made at its final size:
  // a resize later would wait on the page's renderer while the first page loads.
  LayOutMainWindow();
  window_.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return HandleMessage(message, wParam, lParam, result);
  };
  // However the window goes, the program ends as the close button ends it.
  window_.onDestroy = [this] {
    SaveWindowPlace();
    toolkit::EndProgram(0);
  };
  OnCreated();
  window_.SetVisible(true);
  RestoreMaximized();
  return true;
}

bool MainWindow::CreateControls() {
  HWND parent = window_.Handle();
  // Everything is made without a place: PlaceHeaderControls and the layout
  // give each its place for the screen's DPI.
  bool created = headerStrip_.Create({parent, {}});
  headerStrip_.SetPicture(skin_.headerStrip.Get());
  HWND strip = headerStrip_.Handle();

  created &= avatar_.Create({strip, {}});
  avatar_.SetTransparent();
  avatar_.SetPicture(skin_.avatar.Get());
  created &= titleLabel_.Create({strip, {}, "Kelo浏览器"});
  titleLabel_.SetTransparent();
  titleLabel_.SetTextColor(RGB(255, 255, 255));

  created &= menuButton_.Create({strip, {}, skin_.menu.Set(), "菜单"});
  created &= minimizeButton_.Create({strip, {}, skin_.minimize.Set(), "最小化"});
  created &= maximizeButton_.Create({strip, {}, skin_.maximize.Set(), "最大化"});
  created &= closeButton_.Create({strip, {}, skin_.close.Set(), "关闭"});
  created &= backButton_.Create({strip, {}, skin_.back.Set(), "后退"});
  created &= forwardButton_.Create({strip, {}, skin_.forward.Set(), "前进"});
  created &= refreshButton_.Create({strip, {}, skin_.refresh.Set(), "刷新"});
  created &= homeButton_.Create({strip, {}, skin_.home.Set(), "主页"});

  created &= addressFrame_.Create({strip, {}});
  addressFrame_.SetTransparent();
  addressFrame_.SetPicture(skin_.addressField.Get());
  created &= addressInner_.Create({addressFrame_.Handle(), {}});
  addressInner_.SetTransparent();
  created &= addressBox_.Create({addressInner_.Handle(), {}, kMakerSiteAddress, true, false, true});
  addressBox_.SetBackgroundColor(RGB(255, 255, 255));
  created &= openButton_.Create({strip, {}, skin_.open.Set(), "打开"});
  // The open button sits at the address field's right end, over it.
  SetWindowPos(openButton_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  created &= probeButton_.Create({strip, {}});
  probeButton_.SetTransparent();
  probeButton_.SetPicture(skin_.crosshair.Get());
  probeButton_.SetPointer(LoadCursorW(nullptr, IDC_HAND));

  created &= browserArea_.Create({parent, {}});
  created &= probePanel_.Create(parent, skin_, scale_);
  created &= findBar_.Create(parent, scale_);
  created &= statusBar_.Create({parent, {}, std::string(" ") + kMakerSiteAddress});
  created &= zoomLabel_.Create({parent, {}, "100%", false, false});
  for (toolkit::PictureBox* border : {&borderTop_, &borderLeft_, &borderRight_, &borderBottom_})
    created &= border->Create({parent, {}});
  created &= cornerGrip_.Create({parent, {}});
  cornerGrip_.SetPicture(skin_.cornerGrip.Get());
  resizePointer_ = LoadCursorW(nullptr, IDC_SIZENWSE);
  cornerGrip_.SetPointer(resizePointer_);
  if (!created) return false;
  PlaceHeaderControls();

  // The browser area covers the strip's last rows; the borders and the grip
  // lie over everything.
  const auto raise = [](HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  };
  raise(browserArea_.Handle());
  raise(cornerGrip_.Handle());
  raise(zoomLabel_.Handle());
  for (toolkit::PictureBox* border : {&borderTop_, &borderLeft_, &borderRight_, &borderBottom_})
    raise(border->Handle());

  headerStrip_.onLeftButtonDown = [this] { toolkit::StartWindowMove(window_.Handle()); };
  headerStrip_.onDoubleClick = [this] { ToggleMaximize(); };
  titleLabel_.onPress = [this] { toolkit::StartWindowMove(window_.Handle()); };
  titleLabel_.onDoubleClick = [this] { ToggleMaximize(); };
  minimizeButton_.onClick = [this] { ShowWindow(window_.Handle(), SW_MINIMIZE); };
  maximizeButton_.onClick = [this] { ToggleMaximize(); };
  closeButton_.onClick = [this] {
    SaveWindowPlace();
    toolkit::EndProgram(0);
  };
  findBar_.runScript = [this](const std::string& script) { return browser_.RunPageScript(script, 0); };
  findBar_.onShownOrHidden = [this] {
    LayOutMainWindow();
    // Keys would otherwise go to a hidden box.
    if (!findBar_.IsOpen()) SetFocus(browserArea_.Handle());
  };
  ConnectNavigation();
  BuildMenu();
  return true;
}

void MainWindow::OnCreated() {
  std::string localStorage, userAgent;
  // The engine starts here, once: after a failed start the facade's start
  // would try again when it makes the view, and the message would come only
  // after the browser's start had been waited out twice.
  if (browser_.EngineFileExists()) {
    webview::InitializeEngine();
    if (!EngineStarted()) {
      ShowEngineFailure(runDirectory_);
      toolkit::EndProgram(kEngineFailureExitCode);
    }
  }
  browser_.Start(browserArea_.Handle(), "", "", localStorage, userAgent, false, false);
  if (!EngineStarted()) {
    ShowEngineFailure(runDirectory_);
    toolkit::EndProgram(kEngineFailureExitCode);
  }
  browser_.OnTitleChanged(&ShowPageInfoRoutine, nullptr);
  // A page from the history may bring its title before its address is the
  // page's: the address's own news shows the page again.
  browser_.OnUrlChanged(&ShowPageInfoRoutine);
  browser_.OnLoadingFinish(&LoadingFinishedRoutine);
  WatchLoading();
  // Pages are drawn at the screen's scale too.
  if (!scale_.IsBase()) SetZoom(zoomPercent_);
  WatchDownloads();

  addressBox_.SetText(settings_.Read(kSettingsSection, kAddressKey, kHomePageAddress));
  const bool topmost = TopmostFromSetting(settings_.Read(kSettingsSection, kTopmostKey, ""));
  menu_.SetChecked(topmostItem_, topmost);
  toolkit::SetTopmost(window_.Handle(), topmost);

  OpenAddress();
  ApplyColors();
  StartDailyUpdate();
}

void MainWindow::ApplyColors() {
  window_.SetBackgroundColor(kWindowBackground);
  for (toolkit::PictureBox* border : {&borderTop_, &borderLeft_, &borderRight_, &borderBottom_})
    border->SetBackgroundColor(kBorderColor);
  statusBar_.SetBackgroundColor(kStatusBarColor);
  statusBar_.SetTextColor(RGB(60, 64, 72));
  zoomLabel_.SetBackgroundColor(kStatusBarColor);
  zoomLabel_.SetTextColor(RGB(60, 64, 72));
  cornerGrip_.SetBackgroundColor(kStatusBarColor);
}

void MainWindow::OpenAddress() {
  const std::string typed = TrimSpaces(addressBox_.Text());
  settings_.Write(kSettingsSection, kAddressKey, typed);
  BeginNavigation();
  browser_.LoadUrl(AddressToLoad(typed));
}

void MainWindow::ShowPageInfo() {
  title_ = browser_.GetTitle();
  displayAddress_ = DisplayAddress(browser_.GetUrl());
  // The same address again (a reload, a title change) leaves the box as it
  // is: setting its text would undo what the user selected in it meanwhile.
  if (addressBox_.Text() != displayAddress_) addressBox_.SetText(displayAddress_);
  FollowSiteZoom();
  titleLabel_.SetText(CaptionFor(title_));
  SYSTEMTIME now;
  GetLocalTime(&now);
  const ClockTime time{now.wHour, now.wMinute, now.wSecond};
  // A download's news stays while its page does: the page's own title
  // news would otherwise hide it at once.
  if (!downloadNote_.empty()) {
    if (view_.GetUrlRaw() == downloadNotePage_) {
      statusBar_.SetText(" " + downloadNote_);
      return;
    }
    downloadNote_.clear();
  }
  statusBar_.SetText(failure_.empty() ? StatusLine(time, title_, displayAddress_)
                                      : FailureStatusLine(time, failure_, displayAddress_));
}

void MainWindow::PlaceHeaderControls() {
  // The header strip's controls at 96 DPI; those at the right end follow
  // the window's width (LayOutMainWindow), only their tops and sizes are here.
  const auto at = [this](toolkit::Control& control, toolkit::Rect at96) { control.Move(scale_.Of(at96)); };
  at(titleLabel_, {61, 4, 642, 25});
  at(menuButton_, {0, 1, 36, 22});
  at(minimizeButton_, {0, 1, 36, 22});
  at(maximizeButton_, {0, 1, 33, 22});
  at(closeButton_, {0, 1, 44, 22});
  at(backButton_, {57, 28, 36, 35});
  at(forwardButton_, {93, 28, 36, 35});
  at(refreshButton_, {126, 28, 34, 35});
  at(homeButton_, {162, 34, 27, 27});
  at(addressFrame_, {193, 29, 465, 35});
  at(addressInner_, {27, 0, 422, 36});
  at(addressBox_, {0, 7, 422, 24});
  at(openButton_, {641, 29, 36, 35});
  at(probeButton_, {711, 31, 32, 32});
  titleFont_ = toolkit::DefaultFontOfSize(scale_(15), FW_BOLD);
  titleLabel_.SetFont(titleFont_.Get());
  addressFont_ = toolkit::DefaultFontOfSize(scale_(16), FW_NORMAL);
  SendMessageW(addressBox_.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(addressFont_.Get()), TRUE);
}

void MainWindow::LayOutMainWindow() {
  if (!statusBar_.Handle()) return;  // sizes before the controls exist
  RECT r;
  GetWindowRect(window_.Handle(), &r);
  const MainLayout l = LayOut(r.right - r.left, r.bottom - r.top, probePanel_.IsVisible(), findBar_.IsOpen(), scale_);
  MoveTo(browserArea_, l.browserArea);
  findBar_.Place(l);
  probePanel_.Place(l);
  MoveTo(headerStrip_, l.headerStrip);
  MoveTo(avatar_, l.avatar);
  MoveTo(borderTop_, l.borderTop);
  MoveTo(borderLeft_, l.borderLeft);
  MoveTo(borderRight_, l.borderRight);
  MoveTo(borderBottom_, l.borderBottom);
  MoveTo(statusBar_, l.statusBar);
  // Centred in the status bar's height, left of the corner grip.
  zoomLabel_.Move({l.cornerGrip.x - scale_(kZoomLabelWidth + 4), l.statusBar.y + scale_(5), scale_(kZoomLabelWidth),
                   l.statusBar.height - scale_(8)});
  MoveTo(cornerGrip_, l.cornerGrip);
  MoveLeft(menuButton_, l.menuLeft);
  MoveLeft(minimizeButton_, l.minimizeLeft);
  MoveLeft(maximizeButton_, l.maximizeLeft);
  MoveLeft(closeButton_, l.closeLeft);
}

void MainWindow::ToggleMaximize() {
  // The pictures on show are the only record of the state: the maximize set
  // means the window is not maximized.
  if (maximizeButton_.Pictures() == skin_.maximize.Set()) {
    ShowWindow(window_.Handle(), SW_MAXIMIZE);
    maximizeButton_.SetPictures(skin_.restore.Set());
    maximizeButton_.SetText("还原");
  } else {
    ShowWindow(window_.Handle(), SW_RESTORE);
    maximizeButton_.SetPictures(skin_.maximize.Set());
    maximizeButton_.SetText("最大化");
  }
}

void MainWindow::StartDailyUpdate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::string today = TodayText({now.wYear, now.wMonth, now.wDay});
  if (settings_.Read(kUpdateSection, kUpdateDateKey, "") == today) return;
  // Quoted: a run directory with a space ("C:\Program Files\...") would
  // otherwise start the program named by its first word.
  toolkit::RunCommandLine(toolkit::QuoteArgument(runDirectory_ + "\\update.exe") + " - 52817");
  // Written whether the updater started or not: the next try is tomorrow.
  settings_.Write(kUpdateSection, kUpdateDateKey, today);
}

bool MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SIZE:
      LayOutMainWindow();
      NoteNormalPlace();
      return false;
    case WM_MOVE:
      NoteNormalPlace();
      return false;
    case WM_DPICHANGED: {
      // Moved to a monitor of another DPI: every place and font for the new
      // one, and the window where the system suggests (its size scaled). The
      // pictures stay those made at the start, stretched to their places.
      scale_ = DpiScale{HIWORD(wParam)};
      PlaceHeaderControls();
      probePanel_.Rescale(scale_);
      findBar_.Rescale(scale_);
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_.Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      LayOutMainWindow();
      SetZoom(zoomPercent_);
      result = 0;
      return true;
    }
    case WM_SYSCOMMAND:
      // Alt released alone would open the system menu's keyboard mode, and
      // an Alt shortcut the window took (Alt+D, Alt+Left) looks like that to
      // the system; the window has no menu bar for Alt to open. Alt+Space
      // still opens the system menu.
      if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) {
        result = 0;
        return true;
      }
      return false;
    case WM_GETMINMAXINFO: {
      // Maximized, the window fills the work area: the screen less the
      // taskbar wherever it stands (at the left or right edge the taskbar's
      // own height is the whole screen's and says nothing).
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      if (!GetMonitorInfoW(MonitorFromWindow(window_.Handle(), MONITOR_DEFAULTTONEAREST), &monitor)) return false;
      info->ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
      info->ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace browser
