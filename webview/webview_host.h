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
  virtual LRESULT HitTestResizeBorder(HWND window, LPARAM lParam);
  virtual void ClearEventHandlers();
  virtual bool CreateView(HWND window, bool transparent, wkeWebView& view);
  virtual void AttachView(wkeWebView view);
  virtual void DestroyView();
  virtual HWND GetHostWindow();
  virtual void SetMaximizedRect(int x, int y, int width, int height);
  virtual void SetResizable(bool resizable);
  virtual wkeWebView GetView();

  // Settings and page information.
  virtual std::string GetSource();
  virtual void SetDebugConfig(const std::string& name, const std::string& value);
  virtual void SetDebugConfigRaw(const std::string& name, const std::string& value);
  virtual void SetNewWindowNavigationEnabled(bool enabled);
  virtual void SetMouseEnabled(bool enabled);
  virtual void SetTouchEnabled(bool enabled);
  virtual void SetPluginsEnabled(bool enabled);
  virtual void SetHeadlessEnabled(bool enabled);
  virtual void SetDragEnabled(bool enabled);
  virtual void SetDragDropEnabled(bool enabled);
  virtual void SetMemoryCacheEnabled(bool enabled);
  virtual void SetProxy(int type, const std::string& host, int port, const std::string& userName,
                        const std::string& password);
  virtual std::string GetName();
  virtual void SetName(const std::string& name);
  virtual void SleepView();
  virtual void WakeView();
  virtual bool IsViewAwake();
  virtual void SetUserAgent(const std::string& userAgent);
  virtual void SetUserAgentW(const Bytes& userAgent);
  virtual std::string GetUserAgent();

  // Loading and history.
  virtual void LoadW(const Bytes& urlOrHtml);
  virtual void Load(const std::string& urlOrHtml);
  virtual void LoadUrlW(const Bytes& url);
  virtual void LoadUrl(const std::string& url);
  virtual void LoadHtmlW(const Bytes& html);
  virtual void LoadHtml(const std::string& html);
  virtual void LoadHtmlWithBaseUrl(const std::string& html, const std::string& baseUrl);
  virtual void LoadHtmlWithBaseUrlRaw(const std::string& html, const std::string& baseUrl);
  virtual void LoadFileW(const Bytes& path);
  virtual void LoadFile(const std::string& path);
  virtual void PostUrlW(const Bytes& url, const Bytes& postData);
  virtual void PostUrl(const std::string& url, const Bytes& postData);
  virtual std::string GetUrlRaw();
  virtual std::string GetUrl();
  virtual bool IsLoading();
  virtual bool IsLoadingSucceeded();
  virtual bool IsLoadingFailed();
  virtual bool IsLoadingCompleted();
  virtual bool IsDocumentReady();
  virtual void StopLoading();
  virtual void Reload();
  virtual std::string GetTitle();
  virtual Bytes GetTitleW();
  virtual int GetWidth();
  virtual int GetHeight();
  virtual int GetContentWidth();
  virtual int GetContentHeight();
  virtual bool CanGoBack();
  virtual bool GoBack();
  virtual bool CanGoForward();
  virtual bool GoForward();

  // Editing.
  virtual void EditorSelectAll();
  virtual void EditorUnselect();
  virtual void EditorCopy();
  virtual void EditorCut();
  virtual void EditorPaste();
  virtual void EditorDelete();
  virtual void EditorUndo();
  virtual void EditorRedo();

  // Cookies and storage.
  virtual std::string GetCookie();
  virtual Bytes GetCookieW();
  virtual void SetCookieRaw(const std::string& url, const std::string& cookie);
  virtual void SetCookieEnabled(bool enabled);
  virtual bool IsCookieEnabled();
  virtual void SetCookieJarPathW(const Bytes& folder);
  virtual void SetCookieJarPath(const std::string& folder);
  // "a=1; b=2" for `domain`: one engine cookie per piece, spaces removed.
  virtual void SetCookies(const std::string& url, const std::string& cookies, const std::string& domain);
  virtual void SetCookieJarFullPathW(const Bytes& path);
  virtual void SetCookieJarFullPath(const std::string& path);
  virtual void SetLocalStorageFullPathW(const Bytes& path);
  virtual void SetLocalStorageFullPath(const std::string& path);
  virtual void SetMediaVolume(float volume);
  virtual float GetMediaVolume();
  virtual void SetViewFocus();
  virtual void KillViewFocus();

  // Scripts and frames.
  virtual jsValue RunScriptW(const Bytes& script);
  virtual jsValue RunScript(const std::string& script);
  virtual jsValue RunScriptRaw(const std::string& script);
  virtual jsValue RunScriptInFrameRaw(wkeWebFrameHandle frame, const std::string& script, bool inClosure);
  virtual jsValue RunScriptInFrame(wkeWebFrameHandle frame, const std::string& script, bool inClosure);
  virtual void GetMainWorldScriptContext(wkeWebFrameHandle frame, wkeScriptContext* context);
  virtual jsExecState GetGlobalExec();
  virtual void SetZoomFactor(float factor);
  virtual float GetZoomFactor();
  virtual void SetEditable(bool editable);
  virtual int GetCursorType();
  virtual void SetUserValue(const std::string& key, void* value);
  virtual void* GetUserValue(const std::string& key);
  virtual void SetDragFiles(int clientX, int clientY, int screenX, int screenY, const std::vector<std::string>& files);
  virtual wkeWebFrameHandle GetMainFrame();
  virtual void SetCspCheckEnabled(bool enabled);
  virtual void SetNetInterface(const std::string& netInterface);
  virtual bool IsMainFrame(wkeWebFrameHandle frame);
  virtual bool IsRemoteFrame(wkeWebFrameHandle frame);
  // The whole page, not just the visible part, as a top-down 32-bit BMP file.
  virtual Bytes CapturePageBitmap();
  virtual void CollectGarbage(int intervalSeconds);
  virtual void SetDeviceParameter(const std::string& device, const std::string& text, int number, float fraction);
  virtual void AddPluginDirectory(const std::string& path);
  virtual void AddPluginDirectoryW(const Bytes& path);
  virtual jsExecState GetGlobalExecByFrame(wkeWebFrameHandle frame);
  virtual void InsertCssInFrame(wkeWebFrameHandle frame, const std::string& css);
  virtual void SetResourceGc(int intervalSeconds);
  virtual std::string GetFrameUrl(wkeWebFrameHandle frame);
  virtual bool IsProcessingUserGesture();

  // Event registrations: the engine later calls `routine` with the view,
  // `userValue` and the event's values. A new registration replaces the
  // previous one of the same event; a null routine just removes it.
  virtual void OnTitleChanged(wkeTitleChangedCallback routine, void* userValue);
  virtual void OnUrlChanged(wkeURLChangedCallback routine, void* userValue);
  virtual void OnUrlChanged2(wkeURLChangedCallback2 routine, void* userValue);
  virtual void OnAlertBox(wkeAlertBoxCallback routine, void* userValue);
  virtual void OnConfirmBox(wkeConfirmBoxCallback routine, void* userValue);
  virtual void OnPromptBox(wkePromptBoxCallback routine, void* userValue);
  virtual void OnNavigation(wkeNavigationCallback routine, void* userValue);
  virtual void OnCreateView(wkeCreateViewCallback routine, void* userValue);
  virtual void OnDocumentReady(wkeDocumentReadyCallback routine, void* userValue);
  virtual void OnDocumentReady2(wkeDocumentReady2Callback routine, void* userValue);
  virtual void OnLoadingFinish(wkeLoadingFinishCallback routine, void* userValue);
  virtual void OnDownload(wkeDownloadCallback routine, void* userValue);
  virtual void OnConsole(wkeConsoleCallback routine, void* userValue);
  virtual void OnLoadUrlBegin(wkeLoadUrlBeginCallback routine, void* userValue);
  virtual void OnLoadUrlEnd(wkeLoadUrlEndCallback routine, void* userValue);
  virtual void OnDidCreateScriptContext(wkeDidCreateScriptContextCallback routine, void* userValue);
  virtual void OnWillReleaseScriptContext(wkeWillReleaseScriptContextCallback routine, void* userValue);
  virtual void OnNetResponse(wkeNetResponseCallback routine, void* userValue);
  virtual void OnMouseOverUrlChanged(wkeMouseOverUrlChangedCallback routine, void* userValue);
  virtual void OnWillMediaLoad(wkeWillMediaLoadCallback routine, void* userValue);
  virtual void ShowDevtoolsW(wkeOnShowDevtoolsCallback routine, const Bytes& path, void* userValue);
  virtual void ShowDevtools(wkeOnShowDevtoolsCallback routine, const std::string& path, void* userValue);
  virtual int GetFavicon(wkeOnNetGetFaviconCallback routine, void* userValue);

  // Second entries, kept for the callers that use them.
  virtual void SetHeadlessEnabled2(bool enabled);
  virtual void SetPluginsEnabled2(bool enabled);
  virtual void SetMemoryCacheEnabled2(bool enabled);
  virtual void SetTouchEnabled2(bool enabled);
  virtual int NoOp();

  // Answers for a network job, inside the network events.
  virtual void NetSetData(wkeNetJob job, const std::string& data);
  // Answers the request with a page that goes on to `url`.
  virtual void NetRedirect(wkeNetJob job, const std::string& url);
  virtual void NetSetMimeType(wkeNetJob job, const std::string& mimeType);
  virtual void SetMouseEnabled2(bool enabled);
  virtual void NoOpRegister(void* routine, void* userValue, bool flag);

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
