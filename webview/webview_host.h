// WebViewHost: one engine view inside an ordinary window of the program.
// It creates the view, subclasses the window so its messages reach the view
// first, turns them into engine input, copies the engine's picture onto the
// window, registers the program's routines for engine events and offers the
// engine's per-view operations with the program's text types.
//
// Texts are 8-bit code page 936; operations ending in W take UTF-16 bytes.
// The only state is the view handle: everything else per view lives in the
// engine's key store (see view_keys.h), so a copy shares the view and owns
// nothing. With no view, operations hand the handle 0 to the engine, which
// gives its empty answers.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/node_api.h"
#include "webview/bytes.h"

namespace webview {

class WebViewHost {
 public:
  WebViewHost() = default;
  // The view stays (copies may share it), but a window this object
  // subclassed gets its own procedure back, so it never calls a dead object.
  virtual ~WebViewHost();
  WebViewHost(const WebViewHost&) = default;
  WebViewHost& operator=(const WebViewHost&) = default;
  // A new host on the same view.
  virtual std::unique_ptr<WebViewHost> Clone() const;

  // Host window.
  virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // False when a maximized rectangle was applied to `info` (the message is done).
  virtual bool ApplyMaximizedRect(HWND window, MINMAXINFO* info);
  // The hit-test answer of a point near the window's edge when it may be resized.
  virtual LRESULT HitTestResizeBorder(HWND window, LPARAM lParam);
  // Removes every event routine of the view and frees its adapters.
  virtual void ClearEventHandlers();
  // Makes the view in `window` (starting the engine); false when the window is invalid or a view exists.
  virtual bool CreateView(HWND window, bool transparent, wkeWebView& view);
  // Works on another view from now on.
  virtual void AttachView(wkeWebView view);
  // Gives the window its procedure back, drops the routines and destroys the view.
  virtual void DestroyView();
  // The window the view lives in.
  virtual HWND GetHostWindow();
  // The rectangle the host window takes when maximized.
  virtual void SetMaximizedRect(int x, int y, int width, int height);
  // Lets the host window be resized at its edges.
  virtual void SetResizable(bool resizable);
  // The view handle; 0 for none.
  virtual wkeWebView GetView();

  // Settings and page information.
  virtual std::string GetSource();
  // Sets an engine debug setting, the value converted to UTF-8.
  virtual void SetDebugConfig(const std::string& name, const std::string& value);
  // Sets an engine debug setting, the value as given.
  virtual void SetDebugConfigRaw(const std::string& name, const std::string& value);
  // Lets pages open new windows (true) or keeps them in this view.
  virtual void SetNewWindowNavigationEnabled(bool enabled);
  // Turns mouse input on or off.
  virtual void SetMouseEnabled(bool enabled);
  // Turns touch input on or off.
  virtual void SetTouchEnabled(bool enabled);
  // Turns plugins on or off.
  virtual void SetPluginsEnabled(bool enabled);
  // Turns painting off (true) or on.
  virtual void SetHeadlessEnabled(bool enabled);
  // Lets the page's content be dragged.
  virtual void SetDragEnabled(bool enabled);
  // Lets files be dropped on the page.
  virtual void SetDragDropEnabled(bool enabled);
  // Turns the memory cache on or off.
  virtual void SetMemoryCacheEnabled(bool enabled);
  // Sends the view's traffic through a proxy (wkeProxyType).
  virtual void SetProxy(int type, const std::string& host, int port, const std::string& userName,
                        const std::string& password);
  // The view's name.
  virtual std::string GetName();
  // Names the view.
  virtual void SetName(const std::string& name);
  // Freezes the page (timers and scripts stop).
  virtual void SleepView();
  // Lets a frozen page run again.
  virtual void WakeView();
  // False while the page is frozen.
  virtual bool IsViewAwake();
  // Sets the view's user agent.
  virtual void SetUserAgent(const std::string& userAgent);
  // Sets the view's user agent from UTF-16 bytes.
  virtual void SetUserAgentW(const Bytes& userAgent);
  // The view's user agent.
  virtual std::string GetUserAgent();

  // Loading and history.
  // Loads the address given as UTF-16 bytes (as LoadUrlW).
  virtual void LoadW(const Bytes& urlOrHtml);
  // Loads the address (as LoadUrl).
  virtual void Load(const std::string& urlOrHtml);
  // Loads the address given as UTF-16 bytes.
  virtual void LoadUrlW(const Bytes& url);
  // Loads the address.
  virtual void LoadUrl(const std::string& url);
  // Shows the HTML given as UTF-16 bytes.
  virtual void LoadHtmlW(const Bytes& html);
  // Shows the HTML.
  virtual void LoadHtml(const std::string& html);
  // Shows the HTML with relative addresses resolved against `baseUrl`.
  virtual void LoadHtmlWithBaseUrl(const std::string& html, const std::string& baseUrl);
  // As LoadHtmlWithBaseUrl, the texts UTF-8 as given.
  virtual void LoadHtmlWithBaseUrlRaw(const std::string& html, const std::string& baseUrl);
  // Loads the file named in UTF-16 bytes.
  virtual void LoadFileW(const Bytes& path);
  // Loads the file.
  virtual void LoadFile(const std::string& path);
  // Posts the bytes to the address given as UTF-16 bytes.
  virtual void PostUrlW(const Bytes& url, const Bytes& postData);
  // Posts the bytes to the address.
  virtual void PostUrl(const std::string& url, const Bytes& postData);
  // The page's address, UTF-8 as the engine gives it.
  virtual std::string GetUrlRaw();
  // The page's address.
  virtual std::string GetUrl();
  // True while a load runs.
  virtual bool IsLoading();
  // True when the last load succeeded.
  virtual bool IsLoadingSucceeded();
  // True when the last load failed.
  virtual bool IsLoadingFailed();
  // True when the last load ended, either way.
  virtual bool IsLoadingCompleted();
  // True when the main document is ready.
  virtual bool IsDocumentReady();
  // Stops the load in progress.
  virtual void StopLoading();
  // Loads the page again.
  virtual void Reload();
  // The page's title.
  virtual std::string GetTitle();
  // The page's title as UTF-16 bytes.
  virtual Bytes GetTitleW();
  // The view's width in pixels.
  virtual int GetWidth();
  // The view's height in pixels.
  virtual int GetHeight();
  // The page's content width.
  virtual int GetContentWidth();
  // The page's content height.
  virtual int GetContentHeight();
  // True when there is a page to go back to.
  virtual bool CanGoBack();
  // Goes one page back; true when it did.
  virtual bool GoBack();
  // True when there is a page to go forward to.
  virtual bool CanGoForward();
  // Goes one page forward; true when it did.
  virtual bool GoForward();

  // Editing.
  virtual void EditorSelectAll();
  // Clears the selection.
  virtual void EditorUnselect();
  // Copies the selection.
  virtual void EditorCopy();
  // Cuts the selection.
  virtual void EditorCut();
  // Pastes.
  virtual void EditorPaste();
  // Deletes the selection.
  virtual void EditorDelete();
  // Undoes the last edit.
  virtual void EditorUndo();
  // Redoes the last undone edit.
  virtual void EditorRedo();

  // Cookies and storage.
  virtual std::string GetCookie();
  // The page's cookies as UTF-16 bytes.
  virtual Bytes GetCookieW();
  // Sets one cookie line (as a Set-Cookie header, bytes as given) for the address.
  virtual void SetCookieRaw(const std::string& url, const std::string& cookie);
  // Turns cookies on or off.
  virtual void SetCookieEnabled(bool enabled);
  // True when cookies are on.
  virtual bool IsCookieEnabled();
  // The folder of the cookie file, as UTF-16 bytes.
  virtual void SetCookieJarPathW(const Bytes& folder);
  // The folder of the cookie file (the file is cookies.dat in it).
  virtual void SetCookieJarPath(const std::string& folder);
  // "a=1; b=2" for `domain`: one engine cookie per piece, spaces removed.
  virtual void SetCookies(const std::string& url, const std::string& cookies, const std::string& domain);
  // The cookie file's full path, as UTF-16 bytes.
  virtual void SetCookieJarFullPathW(const Bytes& path);
  // The cookie file's full path.
  virtual void SetCookieJarFullPath(const std::string& path);
  // The local-storage folder, as UTF-16 bytes.
  virtual void SetLocalStorageFullPathW(const Bytes& path);
  // The local-storage folder.
  virtual void SetLocalStorageFullPath(const std::string& path);
  // Sets the media volume (0 to 1).
  virtual void SetMediaVolume(float volume);
  // The media volume.
  virtual float GetMediaVolume();
  // Gives the view the keyboard focus.
  virtual void SetViewFocus();
  // Takes the keyboard focus from the view.
  virtual void KillViewFocus();

  // Scripts and frames.
  virtual jsValue RunScriptW(const Bytes& script);
  // Runs a function body in the main frame; the engine's value.
  virtual jsValue RunScript(const std::string& script);
  // As RunScript, the script UTF-8 as given.
  virtual jsValue RunScriptRaw(const std::string& script);
  // Runs a function body in the frame (0: main), UTF-8 as given; the engine's value.
  virtual jsValue RunScriptInFrameRaw(wkeWebFrameHandle frame, const std::string& script, bool inClosure);
  // Runs a function body in the frame (0: main); the engine's value.
  virtual jsValue RunScriptInFrame(wkeWebFrameHandle frame, const std::string& script, bool inClosure);
  // The frame's main-world script context.
  virtual void GetMainWorldScriptContext(wkeWebFrameHandle frame, wkeScriptContext* context);
  // The main frame's script state (to read values with).
  virtual jsExecState GetGlobalExec();
  // Sets the page zoom (1 is 100%).
  virtual void SetZoomFactor(float factor);
  // The page zoom.
  virtual float GetZoomFactor();
  // Makes the whole page editable or not.
  virtual void SetEditable(bool editable);
  // The cursor the page asks for (wkeCursorType).
  virtual int GetCursorType();
  // Keeps a value of the program's own under the key.
  virtual void SetUserValue(const std::string& key, void* value);
  // The value kept under the key; null when none.
  virtual void* GetUserValue(const std::string& key);
  // Drops the files on the page at the point.
  virtual void SetDragFiles(int clientX, int clientY, int screenX, int screenY, const std::vector<std::string>& files);
  // The main frame's handle.
  virtual wkeWebFrameHandle GetMainFrame();
  // Turns content-security checks on or off.
  virtual void SetCspCheckEnabled(bool enabled);
  // The network interface to use (kept; the engine has no choice to make).
  virtual void SetNetInterface(const std::string& netInterface);
  // True for the main frame.
  virtual bool IsMainFrame(wkeWebFrameHandle frame);
  // True for a frame of another site (scripts cannot run in it).
  virtual bool IsRemoteFrame(wkeWebFrameHandle frame);
  // The whole page, not just the visible part, as a top-down 32-bit BMP file.
  virtual Bytes CapturePageBitmap();
  // Asks the page's script engine to collect garbage.
  virtual void CollectGarbage(int intervalSeconds);
  // Sets a device value pages see ("navigator.platform", ...).
  virtual void SetDeviceParameter(const std::string& device, const std::string& text, int number, float fraction);
  // Adds a plugin folder (kept; changes nothing).
  virtual void AddPluginDirectory(const std::string& path);
  // Adds a plugin folder given as UTF-16 bytes.
  virtual void AddPluginDirectoryW(const Bytes& path);
  // The frame's script state.
  virtual jsExecState GetGlobalExecByFrame(wkeWebFrameHandle frame);
  // Adds the style sheet to the frame.
  virtual void InsertCssInFrame(wkeWebFrameHandle frame, const std::string& css);
  // The resource collection interval in seconds.
  virtual void SetResourceGc(int intervalSeconds);
  // The frame's address.
  virtual std::string GetFrameUrl(wkeWebFrameHandle frame);
  // True while the page handles a user's gesture.
  virtual bool IsProcessingUserGesture();

  // Event registrations: the engine later calls `routine` with the view,
  // `userValue` and the event's values. A new registration replaces the
  // previous one of the same event; a null routine just removes it.
  virtual void OnTitleChanged(wkeTitleChangedCallback routine, void* userValue);
  // The main frame's address changed.
  virtual void OnUrlChanged(wkeURLChangedCallback routine, void* userValue);
  // A frame's address changed.
  virtual void OnUrlChanged2(wkeURLChangedCallback2 routine, void* userValue);
  // The page's alert(); the routine shows it or not.
  virtual void OnAlertBox(wkeAlertBoxCallback routine, void* userValue);
  // The page's confirm(); the routine answers it.
  virtual void OnConfirmBox(wkeConfirmBoxCallback routine, void* userValue);
  // The page's prompt(); the routine answers it.
  virtual void OnPromptBox(wkePromptBoxCallback routine, void* userValue);
  // A navigation is about to start; the routine allows it or not.
  virtual void OnNavigation(wkeNavigationCallback routine, void* userValue);
  // The page asks for a new window; the routine gives the view to use.
  virtual void OnCreateView(wkeCreateViewCallback routine, void* userValue);
  // The main document is ready.
  virtual void OnDocumentReady(wkeDocumentReadyCallback routine, void* userValue);
  // A frame's document is ready.
  virtual void OnDocumentReady2(wkeDocumentReady2Callback routine, void* userValue);
  // A load ended (succeeded, failed or cancelled).
  virtual void OnLoadingFinish(wkeLoadingFinishCallback routine, void* userValue);
  // The page starts a download; the routine takes it or not.
  virtual void OnDownload(wkeDownloadCallback routine, void* userValue);
  // A message of the page's console.
  virtual void OnConsole(wkeConsoleCallback routine, void* userValue);
  // Before each request; the routine may answer, redirect or hook it. Its
  // true answer blocks a request it neither answered nor redirected; false
  // lets the request go on.
  virtual void OnLoadUrlBegin(wkeLoadUrlBeginCallback routine, void* userValue);
  // A hooked request's body arrived; the routine may replace it.
  virtual void OnLoadUrlEnd(wkeLoadUrlEndCallback routine, void* userValue);
  // A frame's script context was made.
  virtual void OnDidCreateScriptContext(wkeDidCreateScriptContextCallback routine, void* userValue);
  // A frame's script context is going.
  virtual void OnWillReleaseScriptContext(wkeWillReleaseScriptContextCallback routine, void* userValue);
  // A response's headers arrived.
  virtual void OnNetResponse(wkeNetResponseCallback routine, void* userValue);
  // The link under the mouse changed.
  virtual void OnMouseOverUrlChanged(wkeMouseOverUrlChangedCallback routine, void* userValue);
  // A media element starts loading.
  virtual void OnWillMediaLoad(wkeWillMediaLoadCallback routine, void* userValue);
  // Opens the view's DevTools window (entry page as UTF-16 bytes); the routine is called once.
  virtual void ShowDevtoolsW(wkeOnShowDevtoolsCallback routine, const Bytes& path, void* userValue);
  // Opens the view's DevTools window; the routine is called once.
  virtual void ShowDevtools(wkeOnShowDevtoolsCallback routine, const std::string& path, void* userValue);
  // Fetches the page's icon; the routine gets its bytes. 1 when asked.
  virtual int GetFavicon(wkeOnNetGetFaviconCallback routine, void* userValue);

  // Second entries, kept for the callers that use them.
  virtual void SetHeadlessEnabled2(bool enabled);
  // SetPluginsEnabled.
  virtual void SetPluginsEnabled2(bool enabled);
  // SetMemoryCacheEnabled.
  virtual void SetMemoryCacheEnabled2(bool enabled);
  // SetTouchEnabled.
  virtual void SetTouchEnabled2(bool enabled);
  // Does nothing; 0.
  virtual int NoOp();

  // Answers for a network job, inside the network events.
  virtual void NetSetData(wkeNetJob job, const std::string& data);
  // Answers the request with a page that goes on to `url`.
  virtual void NetRedirect(wkeNetJob job, const std::string& url);
  // The answer's MIME type.
  virtual void NetSetMimeType(wkeNetJob job, const std::string& mimeType);
  // SetMouseEnabled.
  virtual void SetMouseEnabled2(bool enabled);
  // Registers nothing.
  virtual void NoOpRegister(void* routine, void* userValue, bool flag);

  // How the main document's load ended.
  // Why the last load failed, as the loading-finished routine was told
  // ("net::ERR_CONNECTION_REFUSED", "net::ERR_NAME_NOT_RESOLVED", ...);
  // empty when it did not fail.
  virtual std::string GetLoadFailReason();
  // The main document's HTTP status (200, 404, ...); 0 when the last load
  // failed, when the page came not over HTTP (HTML loaded by the program, a
  // file) or with no view.
  virtual int GetHttpStatus();
  // Not virtual: the table of virtual operations above keeps its order.
  // A download the page started has ended: saved (with its file's path) or not.
  void OnDownloadSaved(wkeDownloadSavedCallback routine, void* userValue);
  // Where the engine puts downloads that complete from now on (every view's);
  // empty: the user's Downloads folder.
  static void SetDownloadFolder(const std::string& folder);

  // The window procedure of every host window.
  static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The routine registered for the engine's paint updates; the user value is
  // the host window.
  static void WKE_CALL PresentPaintUpdate(wkeWebView view, void* window, HDC dc, int x, int y, int width, int height);

 private:
  void* Key(const char* key) const;
  void SetKey(const char* key, void* value);
  LRESULT Paint(HWND window);
  void SubclassWindow(HWND window);
  void RestoreWindow();
  void RegisterPaintUpdate(HWND window);
  template <typename Callback, typename EngineCall>
  void RegisterRoutine(const char* key, Callback routine, void* userValue, EngineCall engineCall);

  wkeWebView view_ = 0;
};

}  // namespace webview
