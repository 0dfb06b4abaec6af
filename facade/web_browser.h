// WebBrowser: the browser facade. It starts the engine with the browser's
// defaults, makes the one engine view inside a window the caller gives, and
// offers a flat set of operations on that view: loading and history, page
// information, cookies, engine switches, network-job helpers, page scripts
// and the registration of routines for engine events. Nearly every
// operation forwards to the program's WebViewHost, which it works on but
// does not own.
//
// Texts are 8-bit code page 936; flags are booleans; script values are the
// engine's 64-bit values; handles (view, frame, job, engine string, script
// state) are the engine's 32-bit ids.
//
// Threads: everything runs on the thread that called Start (the program's
// user-interface thread); the engine calls registered routines back on it,
// from inside its message loop.
//
// The operations stand in the order of the object's dispatch table. The
// families: life (Destroy, Clone, Start); loading and history (LoadUrl,
// Reload, StopLoading, GoBack, GoForward, CanGoBack, CanGoForward, the
// Is* load states); page information (GetUrl, GetTitle, GetSource,
// GetSourceHtml, GetName, GetIframeCount); page scripts (GetGlobalExec,
// RunScriptInFrame, EvaluateScript, RunPageScript, RunLibraryScript,
// RunScriptInFrames); cookies (SetCookies, GetCookie, PerformCookieCommand,
// GetCookieFilePath); engine switches (the Set*Enabled, proxies, user agent,
// zoom, media volume, debug settings); network jobs (SetRequestHeader,
// GetRequestMethod, GetMimeType); events (the On* registrations).
#pragma once
#include <windows.h>
#include <winsock2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "automation/page_automation.h"
#include "automation/webview_script_host.h"
#include "base/win_handles.h"
#include "engine/node_api.h"
#include "webview/webview_host.h"

namespace facade {

// The message shown (and written to the standard error, when the program
// has one), followed by the full path of the engine file, when the run
// directory has no engine; the program then ends with kMissingEngineExitCode.
inline constexpr char kMissingEngineMessage[] = "找不到浏览器内核文件 ====> ";
inline constexpr unsigned kMissingEngineExitCode = 1;
// The user agent a view gets when Start is given none.
inline constexpr char kDefaultUserAgent[] = "Opera/9.27 (Windows NT 5.2; U; zh-cn)";
// What pages see as navigator.platform.
inline constexpr char kNavigatorPlatform[] = "Linux";

// The folder of the running program: the run directory, without a
// trailing backslash.
std::string ProgramDirectory();

class WebBrowser {
 public:
  // `host` must outlive this object. `runDirectory` is where node.dll is
  // looked for and where the default cookie and storage folders lie; the
  // engine library itself is loaded by the host's engine binding (from the
  // program's folder unless webview::SetEngineLibraryPath says otherwise).
  explicit WebBrowser(webview::WebViewHost& host, std::string runDirectory = ProgramDirectory());
  WebBrowser(const WebBrowser&) = delete;
  WebBrowser& operator=(const WebBrowser&) = delete;
  // Runs Destroy when Start ran on this object and Destroy has not run since.
  virtual ~WebBrowser();

  // Life
  // Destroys the view, stops the engine, forgets cookieDir.
  virtual void Destroy();
  // A new facade on the same host and view with a copy of cookieDir; it owns nothing.
  virtual std::unique_ptr<WebBrowser> Clone() const;
  // Begins starting the engine's browser while the program makes its
  // window, so Start waits less; nothing without node.dll (Start says so).
  void StartEngineAhead();
  // Starts the engine and makes the view in `hostWindow` with the defaults
  // for empty texts (see web_browser.cpp); writes the user agent and storage
  // folder it used back. With no window (null), the view lives in a hidden
  // window of this object's own, so a program needs none; routines
  // registered before Start take effect once the view is made. Without node.dll: a message box (and the message on
  // the standard error), then the program ends with kMissingEngineExitCode;
  // a program that would rather go on asks EngineFileExists() first.
  virtual void Start(HWND hostWindow, const std::string& url, const std::string& cookieDirectory,
                     std::string& localStorageDirectory, std::string& userAgent, bool newWindowNavigation,
                     bool cspCheck);

  // Loads the address in the view.
  virtual void LoadUrl(const std::string& url);
  // The engine string's text; empty for none.
  virtual std::string EngineStringToText(wkeString string);
  // Sets the engine string to the text.
  virtual void SetEngineString(wkeString string, const std::string& text);
  // The main frame's script state.
  virtual jsExecState GetGlobalExec();
  // Runs the script as given in the frame (0: the main frame); the engine's value.
  virtual jsValue RunScriptInFrame(wkeWebFrameHandle frame, const std::string& script, bool inClosure);
  // The host's view handle.
  virtual wkeWebView GetView();
  // Makes the host work on another view.
  virtual void AttachView(wkeWebView view);
  // The window the view lives in.
  virtual HWND GetHostWindow();
  // The page's address.
  virtual std::string GetUrl();
  // The page's title.
  virtual std::string GetTitle();
  // The page's HTML as the engine has it.
  virtual std::string GetSource();
  // The outer HTML of the page's html element.
  virtual std::string GetSourceHtml();
  // Loads the page again.
  virtual void Reload();
  // Stops the load in progress.
  virtual void StopLoading();
  // Goes one page back; true when it did.
  virtual bool GoBack();
  // Goes one page forward; true when it did.
  virtual bool GoForward();
  // True when there is a page to go back to.
  virtual bool CanGoBack();
  // True when there is a page to go forward to.
  virtual bool CanGoForward();
  // Sets "a=1; b=2" as cookies of `domain` for the address.
  virtual void SetCookies(const std::string& url, const std::string& domain, const std::string& cookies);
  // The page's cookies as "name=value; ...".
  virtual std::string GetCookie();
  // Deletes run directory + "\cookie\cookies.dat", then runs the engine's
  // cookie command (wkeCookieCommand).
  virtual void PerformCookieCommand(int command);
  // Turns the page's content-security checks on or off.
  virtual void SetCspCheckEnabled(bool enabled);
  // The view's name.
  virtual std::string GetName();
  // The number of iframe elements of the top document, as decimal text.
  virtual std::string GetIframeCount();

  // Events: the engine later calls the routine on the UI thread with the
  // view, the user value and the event's values. A new registration replaces
  // the earlier routine of the same event; a null routine removes it.
  // Registrations without a user value pass null in its place.
  virtual void OnLoadingFinish(wkeLoadingFinishCallback routine);
  // Before each request of the page; the routine may answer, redirect or hook it.
  virtual void OnLoadUrlBegin(wkeLoadUrlBeginCallback routine);
  // After a hooked request's body has arrived; the routine may replace it.
  virtual void OnLoadUrlEnd(wkeLoadUrlEndCallback routine);
  // Each message of the page's console.
  virtual void OnConsole(wkeConsoleCallback routine);
  // The main frame's address changed.
  virtual void OnUrlChanged(wkeURLChangedCallback routine);
  // A frame's address changed.
  virtual void OnUrlChanged2(wkeURLChangedCallback2 routine, void* userValue);
  // The link under the mouse changed.
  virtual void OnMouseOverUrlChanged(wkeMouseOverUrlChangedCallback routine, void* userValue);
  // The page's alert(); the routine shows it or not.
  virtual void OnAlertBox(wkeAlertBoxCallback routine, void* userValue);
  // The page's confirm(); the routine answers it.
  virtual void OnConfirmBox(wkeConfirmBoxCallback routine, void* userValue);
  // The page's prompt(); the routine answers it.
  virtual void OnPromptBox(wkePromptBoxCallback routine, void* userValue);
  // Registers nothing (an unused slot of the table).
  virtual void NoOpRegister(void* routine);
  // The page's title changed.
  virtual void OnTitleChanged(wkeTitleChangedCallback routine, void* userValue);
  // A navigation is about to start; the routine allows it or not.
  virtual void OnNavigation(wkeNavigationCallback routine, void* userValue);
  // The page asks for a new window; the routine gives the view to use.
  virtual void OnCreateView(wkeCreateViewCallback routine, void* userValue);
  // The main document is ready.
  virtual void OnDocumentReady(wkeDocumentReadyCallback routine, void* userValue);
  // A frame's document is ready. The last two arguments are ignored.
  virtual void OnDocumentReady2(wkeDocumentReady2Callback routine, void* userValue, int ignored1 = 0, int ignored2 = 0);
  // The page starts a download; the routine takes it or not.
  virtual void OnDownload(wkeDownloadCallback routine, void* userValue);
  // A frame's script context was made.
  virtual void OnDidCreateScriptContext(wkeDidCreateScriptContextCallback routine, void* userValue);
  // A frame's script context is going.
  virtual void OnWillReleaseScriptContext(wkeWillReleaseScriptContextCallback routine, void* userValue);
  // A response's headers arrived.
  virtual void OnNetResponse(wkeNetResponseCallback routine, void* userValue);

  // Sets a request header of the job; for use inside an OnLoadUrlBegin routine.
  virtual void SetRequestHeader(wkeNetJob job, const std::string& name, const std::string& value);
  // cookieDir + "cookies.dat": the file the engine keeps the cookies in.
  virtual std::string GetCookieFilePath();
  // Turns headless mode (no painting) on or off.
  virtual void SetHeadlessEnabled(bool enabled);
  // Turns plugins on or off.
  virtual void SetPluginsEnabled(bool enabled);
  // Turns the memory cache on or off.
  virtual void SetMemoryCacheEnabled(bool enabled);
  // True when the main document is ready.
  virtual bool IsDocumentReady();
  // True when the last load succeeded.
  virtual bool IsLoadingSucceeded();
  // True when the last load failed.
  virtual bool IsLoadingFailed();
  // True when the last load ended, either way.
  virtual bool IsLoadingCompleted();
  // Sends the view's traffic through an HTTP proxy.
  virtual void SetHttpProxy(const std::string& hostName, int port, const std::string& userName,
                            const std::string& password);
  // Sends the view's traffic through a SOCKS5 proxy.
  virtual void SetSocks5Proxy(const std::string& hostName, int port, const std::string& userName,
                              const std::string& password);
  // Sets the view's user agent.
  virtual void SetUserAgent(const std::string& userAgent);
  // True when run directory + "\node.dll" exists.
  virtual bool EngineFileExists();
  // Turns mouse input on or off.
  virtual void SetMouseEnabled(bool enabled);
  // Does nothing (an unused slot of the table).
  virtual void NoOp();
  // Turns touch input on or off.
  virtual void SetTouchEnabled(bool enabled);
  // Sets the resource collection interval in seconds.
  virtual void SetResourceGc(int intervalSeconds);
  // Sets the media volume (1.0 is full).
  virtual void SetMediaVolume(float volume);
  // The media volume cut toward zero to a whole number.
  virtual int GetMediaVolume();
  // Lets pages open new windows (true) or keeps them in the view (false).
  virtual void SetNewWindowNavigationEnabled(bool enabled);
  // Sets the page zoom (1 is 100%).
  virtual void SetZoomFactor(int factor);
  // The job's request method (wkeRequestType).
  virtual int GetRequestMethod(wkeNetJob job);
  // The job's MIME type, as the engine gives it.
  virtual std::string GetMimeType(wkeNetJob job);
  // Sets an engine debug setting ("scriptEnabled", "cacheEnabled", "imagesEnabled").
  virtual void SetDebugConfig(const std::string& name, const std::string& value);
  // Runs a function body in the main frame; its return value as text.
  virtual std::string EvaluateScript(const std::string& script);
  // Runs a page script in the frame (0: main); the script's `text` as text.
  virtual std::string RunPageScript(const std::string& script, int frame = 0);
  // As RunPageScript, with the script helper library in front.
  virtual std::string RunLibraryScript(const std::string& script, int frame = 0);
  // Runs a page script in the main frame through the frame path; the frame
  // argument is ignored. The script's `text` as text.
  virtual std::string RunScriptInFrames(const std::string& script, int frame = 0);

  // How the main document's load ended (host GetLoadFailReason and
  // GetHttpStatus): why the last load failed, empty when it did not; the
  // HTTP status the page came with, 0 when the load failed or the page came
  // not over HTTP.
  virtual std::string GetLoadFailReason();
  virtual int GetHttpStatus();
  // Runs `action` (a click, a submit, a LoadUrl) and handles window messages
  // until the page shows a new document whose load has ended (true), or
  // `timeoutMs` pass (false). A move within the same document (an anchor,
  // history.pushState) is no new document. A load that failed also ends the
  // wait: ask IsLoadingFailed afterwards.
  virtual bool WaitForNavigation(const std::function<void()>& action, unsigned timeoutMs);
  // Input as a user gives it, through the engine's mouse and keys: the page
  // sees trusted events and its handlers run as for a person. `selector` is
  // a CSS selector of the main frame's document (the first match).
  // Clicks the middle of the element, scrolled into view first; false when
  // nothing matches or the element has no size.
  virtual bool ClickElement(const std::string& selector);
  // Clicks the element (to focus it), then types the text character by
  // character; false when the click was not possible.
  virtual bool TypeIntoElement(const std::string& selector, const std::string& text);

  // The selector family: elements of the main frame's document by CSS
  // selector (the first match unless said otherwise). The selector and texts
  // reach the page as string literals, never as code.
  // How many elements match; 0 as well for a selector the page rejects.
  virtual int CountElements(const std::string& selector);
  // Whether any element matches.
  virtual bool ElementExists(const std::string& selector);
  // Handles window messages until an element matches (true) or `timeoutMs` pass.
  virtual bool WaitForSelector(const std::string& selector, unsigned timeoutMs);
  // Sets the element's value and lets the page know (input and change
  // events, from a script); false when nothing matches.
  virtual bool SetValueBySelector(const std::string& selector, const std::string& value);
  // The element's visible text; "undefined" when nothing matches.
  virtual std::string GetTextBySelector(const std::string& selector);
  // The element's attribute; "undefined" when nothing matches or it has none.
  virtual std::string GetAttributeBySelector(const std::string& selector, const std::string& name);

  // The cookie folder the view was started with (ends with a backslash when
  // it is the default); empty before Start.
  std::string cookieDir;
  // The view made by Start; 0 before.
  wkeWebView view = 0;

 private:
  // The size of the hidden window Start makes when given none.
  static constexpr int kOwnWindowWidth = 1024, kOwnWindowHeight = 768;
  HWND OwnHostWindow();
  // Registers now, or once Start has made the view.
  void Register(const std::string& event, std::function<void()> registration);

  webview::WebViewHost& host_;
  const std::string runDirectory_;
  automation::WebViewScriptHost scriptHost_;
  automation::PageAutomation scripts_;
  // Set by Start: this object ends the view and the engine when it goes.
  // A clone is not started: its end leaves both to the original.
  bool started_ = false;
  base::UniqueWindow ownWindow_;  // the hidden window of a Start without one
  std::map<std::string, std::function<void()>> pendingRegistrations_;
  unsigned navigationWaits_ = 0;  // tells the documents marked by WaitForNavigation apart
};

}  // namespace facade
