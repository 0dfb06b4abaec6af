// The browser's main window: skinned and without a system frame, with its
// own title bar, navigation bar, browser area, probe panel and status bar.
// It starts the page engine in its browser area when created, keeps the
// controls in place as its size changes, shows the page's title and address,
// and starts the updater once a day.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "base/win_handles.h"
#include "browser/about_window.h"
#include "browser/download_gate.h"
#include "browser/find_bar.h"
#include "browser/probe_panel.h"
#include "browser/shortcut_keys.h"
#include "browser/skin.h"
#include "facade/web_browser.h"
#include "toolkit/edit_box.h"
#include "toolkit/ini_file.h"
#include "toolkit/label.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/popup_menu.h"
#include "toolkit/shape_box.h"
#include "toolkit/timer.h"
#include "toolkit/window.h"
#include "webview/webview_host.h"

namespace browser {

// Colours written when the window is created (0x00BBGGRR).
inline constexpr COLORREF kWindowBackground = 0x00FFAE55;
inline constexpr COLORREF kBorderColor = 0x00C06000;
inline constexpr COLORREF kStatusBarColor = 0x00FFFFFF;

inline constexpr char kSettingsSection[] = "Kelo_browser";
inline constexpr char kAddressKey[] = "网址";
inline constexpr char kTopmostKey[] = "置顶";
inline constexpr char kWindowPlaceKey[] = "窗口位置";  // "x,y,width,height" while not maximized
inline constexpr char kMaximizedKey[] = "最大化";
inline constexpr char kUpdateSection[] = "自动更新";
inline constexpr char kUpdateDateKey[] = "date";

// The routine registered for new page titles and addresses: it ignores
// what the engine passes and shows the page information in the program's
// main window.
void WKE_CALL ShowPageInfoRoutine(wkeWebView view, void* userValue, wkeString title);
// The routine registered for the end of a load: the window leaves its
// loading state and says why a page could not be opened.
void WKE_CALL LoadingFinishedRoutine(wkeWebView view, void* userValue, wkeString url, int result,
                                     wkeString failedReason);
// The routines registered for the page's downloads (downloads.cpp).
int WKE_CALL DownloadRoutine(wkeWebView view, void* userValue, const char* url);
void WKE_CALL DownloadSavedRoutine(wkeWebView view, void* userValue, const char* url, const wchar_t* path);

class MainWindow {
 public:
  // `view` is the view host the facade works on: the window reads the load
  // state, zooms and edits through it.
  MainWindow(facade::WebBrowser& browser, webview::WebViewHost& view, const Skin& skin, std::string runDirectory);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window and its controls, starts the engine in the browser
  // area and shows the window. False when the window cannot be made.
  bool Create();

  void OpenAddress();
  void ShowPageInfo();
  void LayOutMainWindow();
  void ToggleMaximize();
  void StartDailyUpdate();

  // Sees the thread's input before it is dispatched: the browser's keyboard
  // shortcuts, Ctrl+wheel and the page's right-click. True when it took the
  // message, which then goes nowhere else.
  bool PreviewInput(const MSG& message);
  // Runs a shortcut's command; false when it had nothing to do, so the key
  // goes on to whatever has the focus.
  bool RunCommand(BrowserCommand command);
  void OnLoadingFinished(int result, const std::string& failedReason);
  // A download the page started: asked about, refused or saved where the
  // user chose (downloads.cpp). True when it goes ahead.
  bool OnDownload(const std::string& url);
  // The engine has the download's file in the staging folder (`path`), or
  // could not save it (null).
  void OnDownloadSaved(const std::string& url, const wchar_t* path);

  // For the element probe: its button in the header strip, its panel and
  // the window they live in.
  HWND Handle() const { return window_.Handle(); }
  toolkit::PictureBox& ProbeButton() { return probeButton_; }
  ProbePanel& Probe() { return probePanel_; }
  facade::WebBrowser& Browser() { return browser_; }
  // The page's zoom: view pixels per CSS pixel. The user's zoom times the
  // screen's scale: at 150 % a page is drawn half as large again, as the
  // system's own programs are.
  double ZoomFactor() const { return zoomPercent_ / 100.0 * scale_.dpi / kBaseDpi; }
  // Set by the probe: measures the element at a point of the screen and
  // fills the panel.
  std::function<void(POINT screenPoint)> onProbeAt;

 private:
  bool CreateControls();
  void PlaceHeaderControls();
  void OnCreated();
  void ApplyColors();
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Navigation bar and menu (navigation.cpp).
  void ConnectNavigation();
  void BuildMenu();
  void ShowMenu();
  void ToggleTopmost();
  void ViewSource();
  void StartUpdater();
  void ShowAbout();

  // Loading state (loading_state.cpp).
  void WatchLoading();
  void ShowLoading(bool loading);
  void BeginNavigation();
  void OnRefreshButton();

  // The remembered place (remembered_place.cpp).
  void RestoreWindowPlace();
  void RestoreMaximized();
  void NoteNormalPlace();
  void SaveWindowPlace();

  // The page's menu at a point of the screen (page_menu.cpp).
  void ShowPageMenu(POINT screenPoint);

  // Downloads (downloads.cpp).
  void WatchDownloads();
  struct Download {
    std::uint64_t id = 0;
    std::string url;      // UTF-8, as the engine names it
    std::string name;     // code page 936, for the status line
    bool chosen = false;  // the user said where it goes: `target`
    std::wstring target;
    std::wstring arrivedPath;  // the staged file, when it came before the answer
  };
  std::list<Download>::iterator FindDownload(const std::string& url);
  std::list<Download>::iterator FindDownload(std::uint64_t id);
  void PlaceDownload(const Download& download, const std::wstring& stagedPath);
  // News of a download in the status line; it stays there while the page
  // stays the same.
  void ShowDownloadNote(const std::string& note);

  // Address box focus.
  void FocusAddressBox();

  // Zoom (zoom.cpp): per site, shown beside the status line unless 100 %.
  void SetZoom(int percent);
  void FollowSiteZoom();

  facade::WebBrowser& browser_;
  webview::WebViewHost& view_;
  const Skin& skin_;
  DpiScale scale_;  // the DPI of the monitor the window is on
  const std::string runDirectory_;
  toolkit::IniFile settings_;
  std::string title_;
  std::string displayAddress_;
  base::UniqueFont titleFont_, addressFont_;
  HCURSOR resizePointer_ = nullptr;

  toolkit::Window window_;
  toolkit::Timer loadingWatch_{window_};
  bool loading_ = false;      // as the window shows it
  bool viewLoading_ = false;  // as the view last said
  // Why the last load failed, said plainly; empty when it did not.
  std::string failure_;
  int zoomPercent_ = 100;
  std::string zoomSite_;
  std::map<std::string, int> zoomBySite_;
  toolkit::Rect normalPlace_;        // the window's place while neither maximized nor minimized
  toolkit::PictureBox headerStrip_;  // 图片框背景
  toolkit::PictureBox avatar_;       // 图片框头像
  toolkit::Label titleLabel_;        // 标题栏
  toolkit::PictureButton menuButton_;
  toolkit::PictureButton minimizeButton_;
  toolkit::PictureButton maximizeButton_;
  toolkit::PictureButton closeButton_;
  toolkit::PictureButton backButton_, forwardButton_, refreshButton_, homeButton_;
  toolkit::PictureBox addressFrame_;  // 图片框网址
  toolkit::PictureBox addressInner_;  // 图片框2
  toolkit::EditBox addressBox_;       // 编辑框网址
  toolkit::PictureButton openButton_;
  toolkit::PictureBox probeButton_;  // 图片框探测
  toolkit::ShapeBox browserArea_;    // 外形框浏览器
  ProbePanel probePanel_;            // 外形框探测
  FindBar findBar_;
  toolkit::Label statusBar_;  // 状态栏
  toolkit::Label zoomLabel_;  // the zoom level, over the status bar's right end
  toolkit::PictureBox borderTop_, borderLeft_, borderRight_, borderBottom_;
  toolkit::PictureBox cornerGrip_;  // 右下角
  toolkit::PopupMenu menu_{"顶部菜单"};
  DownloadGate downloadGate_;
  bool downloadPromptOpen_ = false;
  std::uint64_t lastDownloadId_ = 0;
  std::list<Download> downloads_;  // asked about or under way, oldest first
  std::wstring downloadStaging_;   // where the engine puts finished downloads
  std::string downloadNote_;
  std::string downloadNotePage_;  // the page it was shown for
  UINT topmostItem_ = 0;
};

}  // namespace browser
