/*
 * Wraps a WebViewHost as the browser object the window works through; most calls go straight on to
 * the host. Start checks that the engine's file is there, initializes the engine, creates the
 * view, and only then applies the settings and loads the first address. Destroy takes the view
 * down before the engine, and the destructor calls it while view_ is not zero.
 */
#include "browser/web_browser_stand_in.h"

#include "toolkit/codepage.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"

namespace facade {

// The path is cut before its last separator, so the result ends without one and callers add their
// own: C:\a\b.exe gives C:\a.
std::string ProgramDirectory() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring wide(path, n);
  return toolkit::WideToText(wide.substr(0, wide.find_last_of(L"\\/")));
}

WebBrowser::WebBrowser(webview::WebViewHost& host, std::string runDirectory)
    : host_(host), runDirectory_(std::move(runDirectory)) {}

// A virtual call made here reaches this class's Destroy, not an override in a derived class.
WebBrowser::~WebBrowser() {
  if (view_) Destroy();
}

void WebBrowser::Destroy() {
  host_.DestroyView();
  webview::FinalizeEngine();
  view_ = 0;
  cookieDir_.clear();
}

// localStorageDirectory and userAgent work both ways: when empty they are filled with the default,
// which the caller then sees.
void WebBrowser::Start(HWND hostWindow, const std::string& url, const std::string& cookieDirectory,
                       std::string& localStorageDirectory, std::string& userAgent, bool newWindowNavigation,
                       bool cspCheck) {
  const std::string engineFile = runDirectory_ + "\\node.dll";
  // Without the engine file the process ends here, after the message, with exit code 0.
  if (GetFileAttributesW(toolkit::TextToWide(engineFile).c_str()) == INVALID_FILE_ATTRIBUTES) {
    MessageBoxW(nullptr, toolkit::TextToWide(kMissingEngineMessage + engineFile).c_str(), nullptr, MB_OK);
    ExitProcess(0);
  }
  cookieDir_ = cookieDirectory.empty() ? runDirectory_ + "\\LocalStorage\\" : cookieDirectory;
  if (localStorageDirectory.empty()) localStorageDirectory = runDirectory_ + "\\LocalStorage\\";
  webview::InitializeEngine();
  if (userAgent.empty()) userAgent = kDefaultUserAgent;
  host_.CreateView(hostWindow, false, view_);
  host_.SetUserAgent(userAgent);
  host_.SetCookieJarPath(cookieDir_);
  host_.SetNewWindowNavigationEnabled(newWindowNavigation);
  host_.SetCspCheckEnabled(cspCheck);
  host_.SetPluginsEnabled(true);
  host_.SetDeviceParameter("navigator.platform", "Linux", 0, 0.0f);
  if (!url.empty()) host_.LoadUrl(url);
}

void WebBrowser::LoadUrl(const std::string& url) { host_.LoadUrl(url); }
HWND WebBrowser::GetHostWindow() { return host_.GetHostWindow(); }
std::string WebBrowser::GetUrl() { return host_.GetUrl(); }
std::string WebBrowser::GetTitle() { return host_.GetTitle(); }

std::string WebBrowser::GetSourceHtml() {
  const jsValue value = host_.RunScript("return document.getElementsByTagName('html')[0].outerHTML;");
  const jsExecState exec = host_.GetGlobalExec();
  const wchar_t* text = webview::node::jsToStringW(exec, value);
  // A null string from the engine gives an empty text.
  return text ? toolkit::WideToText(text) : std::string();
}

void WebBrowser::Reload() { host_.Reload(); }
bool WebBrowser::GoBack() { return host_.GoBack(); }
bool WebBrowser::GoForward() { return host_.GoForward(); }
void WebBrowser::OnTitleChanged(wkeTitleChangedCallback routine, void* userValue) {
  host_.OnTitleChanged(routine, userValue);
}

}  // namespace facade
