#include "facade/web_browser.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "automation/script_literal.h"
#include "automation/script_run.h"
#include "webview/engine_library.h"
#include "webview/engine_start.h"
#include "webview/message_wait.h"
#include "webview/text_conversions.h"

namespace facade {
namespace {

constexpr int kHttpProxy = WKE_PROXY_HTTP;
constexpr int kSocks5Proxy = WKE_PROXY_SOCKS5;

// An engine string for the length of one call.
class EngineString {
 public:
  EngineString() : string_(webview::node::wkeCreateStringW(nullptr, 0)) {}
  EngineString(const EngineString&) = delete;
  EngineString& operator=(const EngineString&) = delete;
  ~EngineString() {
    if (string_) webview::node::wkeDeleteString(string_);
  }
  wkeString get() const { return string_; }

 private:
  wkeString string_;
};

std::string FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return webview::WideToText(path.substr(0, slash == std::wstring::npos ? 0 : slash).c_str());
}

// Writes the line to the program's standard error, when it has one (a
// window program started from Explorer has none).
void WriteToStandardError(const std::string& line) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  // Nothing more can be done when the standard error refuses it: the box
  // still says it.
  static_cast<void>(WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr));
}

// Ends the program when its engine is not there: the message with the full
// path in a box, and on the standard error first, since an unattended run
// sees no box; then a failing exit code, so whatever started the program
// learns it failed. Nothing else of the program runs; its windows never get
// to paint.
[[noreturn]] void ReportMissingEngine(const std::string& enginePath) {
  const std::string text = std::string(kMissingEngineMessage) + enginePath;
  WriteToStandardError(text + "\n");
  const std::wstring message = webview::TextToWideString(text);
  MessageBoxW(nullptr, message.c_str(), nullptr, MB_OK);
  ExitProcess(kMissingEngineExitCode);
}

}  // namespace

std::string ProgramDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      path.resize(n);
      return FolderOf(path);
    }
    path.resize(path.size() * 2);
  }
}

WebBrowser::WebBrowser(webview::WebViewHost& host, std::string runDirectory)
    : host_(host), runDirectory_(std::move(runDirectory)), scriptHost_(host), scripts_(scriptHost_) {}

WebBrowser::~WebBrowser() {
  if (started_) Destroy();
}

// Life

HWND WebBrowser::OwnHostWindow() {
  if (ownWindow_) return ownWindow_.Get();
  static const wchar_t kClassName[] = L"KeloHiddenHostWindow";
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  RegisterClassW(&windowClass);  // fails harmlessly when a second object registers it again
  // Never shown; its size is the page's layout size.
  ownWindow_.Reset(CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, kOwnWindowWidth, kOwnWindowHeight, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr));
  return ownWindow_.Get();
}

void WebBrowser::Destroy() {
  started_ = false;
  host_.DestroyView();
  ownWindow_.Reset();
  webview::FinalizeEngine();
  cookieDir.clear();
  view = 0;
}

std::unique_ptr<WebBrowser> WebBrowser::Clone() const {
  auto copy = std::make_unique<WebBrowser>(host_, runDirectory_);
  copy->cookieDir = cookieDir;
  copy->view = view;
  return copy;
}

void WebBrowser::StartEngineAhead() {
  if (EngineFileExists()) webview::StartEngineAhead();
}

void WebBrowser::Start(HWND hostWindow, const std::string& url, const std::string& cookieDirectory,
                       std::string& localStorageDirectory, std::string& userAgent, bool newWindowNavigation,
                       bool cspCheck) {
  if (!EngineFileExists()) ReportMissingEngine(runDirectory_ + "\\node.dll");
  started_ = true;
  const std::string defaultFolder = runDirectory_ + "\\LocalStorage\\";
  cookieDir = cookieDirectory.empty() ? defaultFolder : cookieDirectory;
  if (localStorageDirectory.empty()) localStorageDirectory = defaultFolder;
  webview::InitializeEngine();
  if (userAgent.empty()) userAgent = kDefaultUserAgent;
  // A program without a window of its own (a console program, a service)
  // gets a hidden one: the view needs a window to live in.
  if (hostWindow == nullptr) hostWindow = OwnHostWindow();
  // A second Start keeps the view it made; the settings below reach it again.
  host_.CreateView(hostWindow, false, view);
  if (host_.GetView() != 0) {
    for (auto& [event, registration] : pendingRegistrations_) registration();
    pendingRegistrations_.clear();
  }
  host_.SetUserAgent(userAgent);
  host_.SetCookieJarPath(cookieDir);
  // The caller was told which storage folder the view uses; the engine is
  // told the same.
  host_.SetLocalStorageFullPath(localStorageDirectory);
  host_.SetNewWindowNavigationEnabled(newWindowNavigation);
  host_.SetCspCheckEnabled(cspCheck);
  host_.SetPluginsEnabled(true);
  host_.SetDeviceParameter("navigator.platform", kNavigatorPlatform, 0, 0.0f);
  if (!url.empty()) host_.LoadUrl(url);
}

// Loading, page information, scripts

void WebBrowser::LoadUrl(const std::string& url) { host_.LoadUrl(url); }

std::string WebBrowser::EngineStringToText(wkeString string) { return webview::EngineStringToText(string); }

void WebBrowser::SetEngineString(wkeString string, const std::string& text) { webview::SetEngineString(string, text); }

jsExecState WebBrowser::GetGlobalExec() { return host_.GetGlobalExec(); }

jsValue WebBrowser::RunScriptInFrame(wkeWebFrameHandle frame, const std::string& script, bool inClosure) {
  return host_.RunScriptInFrame(frame, script, inClosure);
}

wkeWebView WebBrowser::GetView() { return host_.GetView(); }
void WebBrowser::AttachView(wkeWebView newView) { host_.AttachView(newView); }
HWND WebBrowser::GetHostWindow() { return host_.GetHostWindow(); }
std::string WebBrowser::GetUrl() { return host_.GetUrl(); }
std::string WebBrowser::GetTitle() { return host_.GetTitle(); }
std::string WebBrowser::GetSource() { return host_.GetSource(); }

std::string WebBrowser::GetLoadFailReason() { return host_.GetLoadFailReason(); }
int WebBrowser::GetHttpStatus() { return host_.GetHttpStatus(); }

bool WebBrowser::WaitForNavigation(const std::function<void()>& action, unsigned timeoutMs) {
  // The document shown now carries a mark; a new document has none. Until
  // the new one is in place the old one still answers (ready, completed),
  // and while the page changes scripts answer nothing.
  const std::string mark = "'kelo" + std::to_string(GetTickCount64()) + "-" + std::to_string(++navigationWaits_) + "'";
  EvaluateScript("window.__keloDocumentMark = " + mark + "; return 1");
  action();
  return webview::WaitUntil(
      [&] {
        return IsLoadingCompleted() && IsDocumentReady() &&
               EvaluateScript("return window.__keloDocumentMark === " + mark) == "false";
      },
      timeoutMs);
}

bool WebBrowser::ClickElement(const std::string& selector) {
  const std::string place =
      EvaluateScript("var e = document.querySelector('" + automation::LiteralContent(selector, '\'') +
                     "'); if (!e) return '';"
                     "e.scrollIntoView({block: 'center', inline: 'center'});"
                     "var r = e.getBoundingClientRect(); if (!r.width || !r.height) return '';"
                     "return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2)");
  const std::size_t comma = place.find(',');
  if (comma == std::string::npos) return false;
  // The page measures in CSS pixels; the view's input is in its own, more
  // of them when the view is zoomed (Kelo_browser zooms on a high-DPI screen).
  const float zoom = host_.GetZoomFactor() > 0 ? host_.GetZoomFactor() : 1.0f;
  const int x = static_cast<int>(std::lround(std::atoi(place.c_str()) * zoom));
  const int y = static_cast<int>(std::lround(std::atoi(place.c_str() + comma + 1) * zoom));
  const wkeWebView target = host_.GetView();
  webview::node::wkeFireMouseEvent(target, WM_MOUSEMOVE, x, y, 0);
  webview::node::wkeFireMouseEvent(target, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  webview::node::wkeFireMouseEvent(target, WM_LBUTTONUP, x, y, 0);
  return true;
}

bool WebBrowser::TypeIntoElement(const std::string& selector, const std::string& text) {
  if (!ClickElement(selector)) return false;
  const wkeWebView target = host_.GetView();
  // One character message per UTF-16 unit, as the window would send them
  // (a pair for a character beyond the basic plane).
  for (const wchar_t unit : webview::TextToWideString(text))
    webview::node::wkeFireKeyPressEvent(target, static_cast<unsigned>(unit), 0, 0);
  return true;
}

std::string WebBrowser::GetSourceHtml() {
  return RunPageScript("return document.getElementsByTagName('html')[0].outerHTML;", 0);
}

void WebBrowser::Reload() { host_.Reload(); }
void WebBrowser::StopLoading() { host_.StopLoading(); }
bool WebBrowser::GoBack() { return host_.GoBack(); }
bool WebBrowser::GoForward() { return host_.GoForward(); }
bool WebBrowser::CanGoBack() { return host_.CanGoBack(); }
bool WebBrowser::CanGoForward() { return host_.CanGoForward(); }

// Cookies

void WebBrowser::SetCookies(const std::string& url, const std::string& domain, const std::string& cookies) {
  host_.SetCookies(url, cookies, domain);
}

std::string WebBrowser::GetCookie() { return host_.GetCookie(); }

void WebBrowser::PerformCookieCommand(int command) {
  // A missing file is what the command wants anyway.
  DeleteFileW(webview::TextToWideString(runDirectory_ + "\\cookie\\cookies.dat").c_str());
  webview::node::wkePerformCookieCommand(view, command);
}

void WebBrowser::SetCspCheckEnabled(bool enabled) { host_.SetCspCheckEnabled(enabled); }
std::string WebBrowser::GetName() { return host_.GetName(); }

std::string WebBrowser::GetIframeCount() {
  return RunPageScript(
      "        var arr = document.getElementsByTagName('iframe');"
      "text =  arr.length;",
      0);
}

// Events

void WebBrowser::Register(const std::string& event, std::function<void()> registration) {
  // Before Start there is no view to keep the routine: it is kept here, the
  // latest per event, and registered once the view exists.
  if (host_.GetView() == 0) {
    pendingRegistrations_[event] = std::move(registration);
    return;
  }
  registration();
}

void WebBrowser::OnLoadingFinish(wkeLoadingFinishCallback routine) {
  Register("OnLoadingFinish", [=] { host_.OnLoadingFinish(routine, nullptr); });
}
void WebBrowser::OnLoadUrlBegin(wkeLoadUrlBeginCallback routine) {
  Register("OnLoadUrlBegin", [=] { host_.OnLoadUrlBegin(routine, nullptr); });
}
void WebBrowser::OnLoadUrlEnd(wkeLoadUrlEndCallback routine) {
  Register("OnLoadUrlEnd", [=] { host_.OnLoadUrlEnd(routine, nullptr); });
}
void WebBrowser::OnConsole(wkeConsoleCallback routine) {
  Register("OnConsole", [=] { host_.OnConsole(routine, nullptr); });
}
void WebBrowser::OnUrlChanged(wkeURLChangedCallback routine) {
  Register("OnUrlChanged", [=] { host_.OnUrlChanged(routine, nullptr); });
}

void WebBrowser::OnUrlChanged2(wkeURLChangedCallback2 routine, void* userValue) {
  Register("OnUrlChanged2", [=] { host_.OnUrlChanged2(routine, userValue); });
}
void WebBrowser::OnMouseOverUrlChanged(wkeMouseOverUrlChangedCallback routine, void* userValue) {
  Register("OnMouseOverUrlChanged", [=] { host_.OnMouseOverUrlChanged(routine, userValue); });
}
void WebBrowser::OnAlertBox(wkeAlertBoxCallback routine, void* userValue) {
  Register("OnAlertBox", [=] { host_.OnAlertBox(routine, userValue); });
}
void WebBrowser::OnConfirmBox(wkeConfirmBoxCallback routine, void* userValue) {
  Register("OnConfirmBox", [=] { host_.OnConfirmBox(routine, userValue); });
}
void WebBrowser::OnPromptBox(wkePromptBoxCallback routine, void* userValue) {
  Register("OnPromptBox", [=] { host_.OnPromptBox(routine, userValue); });
}
void WebBrowser::NoOpRegister(void* routine) { host_.NoOpRegister(routine, nullptr, false); }
void WebBrowser::OnTitleChanged(wkeTitleChangedCallback routine, void* userValue) {
  Register("OnTitleChanged", [=] { host_.OnTitleChanged(routine, userValue); });
}
void WebBrowser::OnNavigation(wkeNavigationCallback routine, void* userValue) {
  Register("OnNavigation", [=] { host_.OnNavigation(routine, userValue); });
}
void WebBrowser::OnCreateView(wkeCreateViewCallback routine, void* userValue) {
  Register("OnCreateView", [=] { host_.OnCreateView(routine, userValue); });
}
void WebBrowser::OnDocumentReady(wkeDocumentReadyCallback routine, void* userValue) {
  Register("OnDocumentReady", [=] { host_.OnDocumentReady(routine, userValue); });
}
void WebBrowser::OnDocumentReady2(wkeDocumentReady2Callback routine, void* userValue, int, int) {
  Register("OnDocumentReady2", [=] { host_.OnDocumentReady2(routine, userValue); });
}
void WebBrowser::OnDownload(wkeDownloadCallback routine, void* userValue) {
  Register("OnDownload", [=] { host_.OnDownload(routine, userValue); });
}
void WebBrowser::OnDidCreateScriptContext(wkeDidCreateScriptContextCallback routine, void* userValue) {
  Register("OnDidCreateScriptContext", [=] { host_.OnDidCreateScriptContext(routine, userValue); });
}
void WebBrowser::OnWillReleaseScriptContext(wkeWillReleaseScriptContextCallback routine, void* userValue) {
  Register("OnWillReleaseScriptContext", [=] { host_.OnWillReleaseScriptContext(routine, userValue); });
}
void WebBrowser::OnNetResponse(wkeNetResponseCallback routine, void* userValue) {
  Register("OnNetResponse", [=] { host_.OnNetResponse(routine, userValue); });
}

// Network jobs, switches

void WebBrowser::SetRequestHeader(wkeNetJob job, const std::string& name, const std::string& value) {
  const std::wstring wideName = webview::TextToWideString(name);
  const std::wstring wideValue = webview::TextToWideString(value);
  webview::node::wkeNetSetHTTPHeaderField(job, wideName.c_str(), wideValue.c_str(), false);
}

std::string WebBrowser::GetCookieFilePath() { return cookieDir + "cookies.dat"; }

void WebBrowser::SetHeadlessEnabled(bool enabled) { host_.SetHeadlessEnabled2(enabled); }
void WebBrowser::SetPluginsEnabled(bool enabled) { host_.SetPluginsEnabled2(enabled); }
void WebBrowser::SetMemoryCacheEnabled(bool enabled) { host_.SetMemoryCacheEnabled2(enabled); }
bool WebBrowser::IsDocumentReady() { return host_.IsDocumentReady(); }
bool WebBrowser::IsLoadingSucceeded() { return host_.IsLoadingSucceeded(); }
bool WebBrowser::IsLoadingFailed() { return host_.IsLoadingFailed(); }
bool WebBrowser::IsLoadingCompleted() { return host_.IsLoadingCompleted(); }

void WebBrowser::SetHttpProxy(const std::string& hostName, int port, const std::string& userName,
                              const std::string& password) {
  host_.SetProxy(kHttpProxy, hostName, port, userName, password);
}

void WebBrowser::SetSocks5Proxy(const std::string& hostName, int port, const std::string& userName,
                                const std::string& password) {
  host_.SetProxy(kSocks5Proxy, hostName, port, userName, password);
}

void WebBrowser::SetUserAgent(const std::string& userAgent) { host_.SetUserAgent(userAgent); }

bool WebBrowser::EngineFileExists() {
  const DWORD attributes = GetFileAttributesW(webview::TextToWideString(runDirectory_ + "\\node.dll").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void WebBrowser::SetMouseEnabled(bool enabled) { host_.SetMouseEnabled2(enabled); }
void WebBrowser::NoOp() {}
void WebBrowser::SetTouchEnabled(bool enabled) { host_.SetTouchEnabled2(enabled); }
void WebBrowser::SetResourceGc(int intervalSeconds) { host_.SetResourceGc(intervalSeconds); }
void WebBrowser::SetMediaVolume(float volume) { host_.SetMediaVolume(volume); }
int WebBrowser::GetMediaVolume() { return static_cast<int>(host_.GetMediaVolume()); }
void WebBrowser::SetNewWindowNavigationEnabled(bool enabled) { host_.SetNewWindowNavigationEnabled(enabled); }
void WebBrowser::SetZoomFactor(int factor) { host_.SetZoomFactor(static_cast<float>(factor)); }
int WebBrowser::GetRequestMethod(wkeNetJob job) { return webview::node::wkeNetGetRequestMethod(job); }

std::string WebBrowser::GetMimeType(wkeNetJob job) {
  const EngineString mime;
  webview::node::wkeNetGetMIMEType(job, mime.get());
  // UTF-8 as the engine gives it: MIME types are ASCII.
  const char* text = webview::node::wkeGetString(mime.get());
  return text ? std::string(text) : std::string();
}

void WebBrowser::SetDebugConfig(const std::string& name, const std::string& value) {
  webview::node::wkeSetDebugConfig(view, name.c_str(), webview::TextToUtf8(value).c_str());
}

std::string WebBrowser::EvaluateScript(const std::string& script) { return scripts_.EvaluateScript(script); }

std::string WebBrowser::RunPageScript(const std::string& script, int frame) {
  return scripts_.RunPageScript(script, frame);
}

std::string WebBrowser::RunLibraryScript(const std::string& script, int frame) {
  return scripts_.RunLibraryScript(script, frame);
}

std::string WebBrowser::RunScriptInFrames(const std::string& script, int) {
  // The main frame, through the frame path (the script as UTF-8). Which
  // frames the operation was once meant to cover was never settled; the
  // frame count it used to evaluate was never used, so it is not asked for.
  // Composed as for a frame run, which ends the script with ";return text;".
  const automation::ScriptRun run = automation::ComposePageRun(script, 1);
  const jsValue value = host_.RunScriptInFrame(0, run.script, false);
  return scriptHost_.ValueToText(host_.GetGlobalExec(), value);
}

}  // namespace facade
