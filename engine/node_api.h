// The exported interface of node.dll, the page engine. Programs load the DLL
// at run time and bind each function by its export name; this header gives
// the types those functions have. Every export is C linkage, __cdecl.
//
// Handles (view, frame, script state, script context, engine string, network
// job) are small integer ids, never addresses: 0 means none, and an id that
// is unknown or no longer alive makes a call give its empty answer (0, false,
// null, the undefined value) without harm. Values that carry a window
// handle, a DC or an address are pointer-sized.
//
// Booleans are returned as int; callers read the low byte.
//
// Texts the engine returns (const char*, const wchar_t*) stay the engine's:
// they remain valid until the next call that returns a text of the same
// kind on the same thread; callers copy them at once.
//
// Texts: const wchar_t* is UTF-16; const char* is UTF-8, except the names
// of wkeSetUserKeyValue/wkeGetUserKeyValue and wkeSetName/wkeGetName, which
// are kept as given.
//
// What callers rely on beyond the types:
// - Scripts (wkeRunJSW, wkeRunJS, wkeRunJsByFrame) run as the body of a
//   function; the value of its `return` is the answer, as String() gives it
//   through jsToStringW. A script that throws or does not compile answers
//   "undefined". Frame 0 stands for the main frame.
// - Key flags: 0x4000 on a key-down marks a repeat (ignored on key-ups),
//   0x100 an extended key (the right-hand Control and Alt, the keypad's
//   Enter). Mouse flags: 0x01 left, 0x02 right, 0x10 middle button held,
//   0x04 Shift, 0x08 Control. A positive wheel delta turns the wheel away
//   from the user and scrolls up. A context-menu point outside the view
//   opens the menu at the view's corner.
// - wkePaint fills width x height 32-bit pixels (BGRA, top row first) of
//   the view; a pitch of 0 means width x 4 bytes.
// - wkeGetViewDC is a memory DC with the view's 32-bit bitmap selected.
// - wkeSetDragFiles drops the files at once (enter, over, drop); the engine
//   reads the strings during the call and does not keep or delete them.
// - wkeShowDevtools opens the view's DevTools in a top-level window of the
//   class "KeloDevtoolsWindow" (one per view: a second call brings it to the
//   front), then calls the routine once with the view and its value; an
//   unknown view opens nothing and calls nothing. The front end is the one
//   the browser serves (it accepts a DevTools connection from no other
//   page), so `path` may only choose its entry page by the path's last part:
//   "inspector.html", "devtools_app.html" or "js_app.html"; anything else,
//   null or empty means "inspector.html". The window goes when it is closed,
//   when the view is destroyed and at wkeFinalize.
// - wkeEditorCopy, wkeEditorCut and wkeEditorPaste, and the keys Control+C,
//   Control+X, Control+V, Control+Insert, Shift+Delete and Shift+Insert
//   fired into a view, work on the Windows clipboard (text, CF_UNICODETEXT):
//   copy puts the selected text there (nothing selected: the clipboard stays
//   as it was), cut does so only for text that can be edited and then
//   removes it, paste types the clipboard's text into what has the focus.
//   Those keys do not reach the page as key-downs.
// - Downloads: a page's download first asks the view's wkeOnDownload
//   routine; a false answer (low byte 0) cancels it, and nothing of it is
//   saved. A download that goes ahead is saved, once complete, in the
//   downloads folder under the name the page suggested (numbered, "a (1).txt",
//   when that name is taken; an existing file is never replaced), and stays
//   there after wkeFinalize. The downloads folder is the user's Downloads
//   (the shell's known folder) unless wkeSetDownloadFolder named another;
//   the folder in force when a download completes counts, so a wkeOnDownload
//   routine may name the folder for its own download. wkeOnDownloadSaved's
//   routine then learns the saved file's full path (null when the download
//   failed, was cancelled by the page or the browser, or could not be put in
//   the folder). Downloads still running at wkeFinalize are lost.
// - wkeStartBrowserAhead begins starting the browser on a thread of the
//   engine's own and returns at once, so a program can make its window
//   meanwhile; the wkeInitialize that follows takes that browser, and the
//   first view takes the page it opened with. Without wkeInitialize,
//   wkeFinalize ends that browser.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WKE_CALL __cdecl

typedef uint32_t wkeWebView;
typedef uint32_t wkeWebFrameHandle;
typedef uint32_t wkeString;
typedef uint32_t wkeNetJob;
typedef uint32_t jsExecState;
typedef uint32_t wkeScriptContext;
// A script value: an id of a value kept by the engine (see jsToStringW).
// A value stays readable until 4096 newer values have been made in the
// process, or until newer values hold 64 MiB of text between them; after
// that, and for 0, jsToStringW gives null.
typedef int64_t jsValue;

typedef struct wkeRect {
  int x;
  int y;
  int w;
  int h;
} wkeRect;

// Proxy record of wkeSetViewProxy: 208 bytes, texts UTF-8 and NUL-padded.
// An HTTP proxy's login challenge is answered with username/password. The
// browser itself cannot log in to SOCKS proxies: for SOCKS5 (types 4 and 5)
// with a user name the view gets a relay of its own listening on 127.0.0.1
// only, which logs in to the proxy (RFC 1929) for each connection; the
// password stays in the engine's memory and is never logged or written.
// SOCKS4 has no password: its user name and password are not used.
enum wkeProxyType {
  WKE_PROXY_NONE = 0,
  WKE_PROXY_HTTP = 1,
  WKE_PROXY_SOCKS4 = 2,
  WKE_PROXY_SOCKS4A = 3,
  WKE_PROXY_SOCKS5 = 4,
  WKE_PROXY_SOCKS5HOSTNAME = 5,
};
#pragma pack(push, 1)
typedef struct wkeProxy {
  int32_t type;
  char hostname[100];
  uint16_t port;
  char username[50];
  char password[50];
  uint16_t reserved;
} wkeProxy;
#pragma pack(pop)

// Cookie commands of wkePerformCookieCommand.
enum wkeCookieCommand {
  wkeCookieCommandClearAllCookies = 0,
  wkeCookieCommandClearSessionCookies = 1,
  wkeCookieCommandFlushCookiesToFile = 2,
  wkeCookieCommandReloadCookiesFromFile = 3,
};

// Request methods of wkeNetGetRequestMethod.
enum wkeRequestType {
  kWkeRequestTypeInvalidation = 0,
  kWkeRequestTypeGet = 1,
  kWkeRequestTypePost = 2,
  kWkeRequestTypePut = 3,
};

// Navigation types of wkeOnNavigation and wkeOnCreateView.
enum wkeNavigationType {
  WKE_NAVIGATION_TYPE_LINKCLICK = 0,
  WKE_NAVIGATION_TYPE_FORMSUBMITTE = 1,
  WKE_NAVIGATION_TYPE_BACKFORWARD = 2,
  WKE_NAVIGATION_TYPE_RELOAD = 3,
  WKE_NAVIGATION_TYPE_FORMRESUBMITT = 4,
  WKE_NAVIGATION_TYPE_OTHER = 5,
};

// Results of wkeOnLoadingFinish.
enum wkeLoadingResult {
  WKE_LOADING_SUCCEEDED = 0,
  WKE_LOADING_FAILED = 1,
  WKE_LOADING_CANCELED = 2,
};

// Console levels of wkeOnConsole.
enum wkeConsoleLevel {
  wkeLevelDebug = 4,
  wkeLevelLog = 1,
  wkeLevelInfo = 5,
  wkeLevelWarning = 2,
  wkeLevelError = 3,
};

// Cursor types of wkeGetCursorInfoType (the common ones).
enum wkeCursorType {
  WkeCursorInfoPointer = 0,
  WkeCursorInfoCross = 1,
  WkeCursorInfoHand = 2,
  WkeCursorInfoIBeam = 3,
  WkeCursorInfoWait = 4,
  WkeCursorInfoHelp = 5,
  WkeCursorInfoNotAllowed = 26,
  WkeCursorInfoMove = 29,
};

// Window features of wkeOnCreateView.
typedef struct wkeWindowFeatures {
  int x;
  int y;
  int width;
  int height;
  int menuBarVisible;
  int statusBarVisible;
  int toolBarVisible;
  int locationBarVisible;
  int scrollbarsVisible;
  int resizable;
  int fullscreen;
} wkeWindowFeatures;

// Media information of wkeOnWillMediaLoad.
typedef struct wkeMediaLoadInfo {
  int size;
  int width;
  int height;
  double duration;
} wkeMediaLoadInfo;

// Page icon of wkeNetGetFavicon: the bytes as served.
typedef struct wkeMemBuf {
  int unuse;
  void* data;
  size_t length;
} wkeMemBuf;

// Event routines: the view first, the registration's user value second.
typedef void(WKE_CALL* wkePaintUpdatedCallback)(wkeWebView, void* param, HDC hdc, int x, int y, int cx, int cy);
typedef void(WKE_CALL* wkeTitleChangedCallback)(wkeWebView, void* param, wkeString title);
typedef void(WKE_CALL* wkeURLChangedCallback)(wkeWebView, void* param, wkeString url);
typedef void(WKE_CALL* wkeURLChangedCallback2)(wkeWebView, void* param, wkeWebFrameHandle frame, wkeString url);
typedef void(WKE_CALL* wkeAlertBoxCallback)(wkeWebView, void* param, wkeString msg);
typedef int(WKE_CALL* wkeConfirmBoxCallback)(wkeWebView, void* param, wkeString msg);
typedef int(WKE_CALL* wkePromptBoxCallback)(wkeWebView, void* param, wkeString msg, wkeString defaultResult,
                                            wkeString result);
typedef int(WKE_CALL* wkeNavigationCallback)(wkeWebView, void* param, int navigationType, wkeString url);
typedef wkeWebView(WKE_CALL* wkeCreateViewCallback)(wkeWebView, void* param, int navigationType, wkeString url,
                                                    const wkeWindowFeatures* features);
typedef void(WKE_CALL* wkeDocumentReadyCallback)(wkeWebView, void* param);
typedef void(WKE_CALL* wkeDocumentReady2Callback)(wkeWebView, void* param, wkeWebFrameHandle frame);
typedef void(WKE_CALL* wkeLoadingFinishCallback)(wkeWebView, void* param, wkeString url, int result,
                                                 wkeString failedReason);
typedef int(WKE_CALL* wkeDownloadCallback)(wkeWebView, void* param, const char* url);
typedef void(WKE_CALL* wkeDownloadSavedCallback)(wkeWebView, void* param, const char* url, const wchar_t* path);
typedef void(WKE_CALL* wkeConsoleCallback)(wkeWebView, void* param, int level, wkeString message, wkeString sourceName,
                                           unsigned sourceLine, wkeString stackTrace);
// Before each request. True (low byte non-zero) blocks a request the routine
// gave no body (wkeNetSetData); false lets it go on, with what the routine
// changed. A request given a body is answered with it either way.
typedef int(WKE_CALL* wkeLoadUrlBeginCallback)(wkeWebView, void* param, const char* url, wkeNetJob job);
typedef void(WKE_CALL* wkeLoadUrlEndCallback)(wkeWebView, void* param, const char* url, wkeNetJob job, void* buf,
                                              int len);
typedef void(WKE_CALL* wkeDidCreateScriptContextCallback)(wkeWebView, void* param, wkeWebFrameHandle frame,
                                                          wkeScriptContext context, int extensionGroup, int worldId);
typedef void(WKE_CALL* wkeWillReleaseScriptContextCallback)(wkeWebView, void* param, wkeWebFrameHandle frame,
                                                            wkeScriptContext context, int worldId);
typedef int(WKE_CALL* wkeNetResponseCallback)(wkeWebView, void* param, const char* url, wkeNetJob job);
typedef void(WKE_CALL* wkeMouseOverUrlChangedCallback)(wkeWebView, void* param, wkeString url);
typedef void(WKE_CALL* wkeWillMediaLoadCallback)(wkeWebView, void* param, const char* url, wkeMediaLoadInfo* info);
typedef void(WKE_CALL* wkeOnShowDevtoolsCallback)(wkeWebView, void* param);
typedef void(WKE_CALL* wkeOnNetGetFaviconCallback)(wkeWebView, void* param, const char* url, wkeMemBuf* buf);

// The list of exports: X(return type, name, parameter list). Programs that
// bind by name use it to make their function-pointer table.
// clang-format off
#define NODE_API_EXPORTS(X)                                                                                 \
  /* lifetime */                                                                                            \
  X(int, wkeIsInitialize, (void))                                                                           \
  X(void, wkeInitialize, (void))                                                                            \
  X(void, wkeFinalize, (void))                                                                              \
  X(void, wkeStartBrowserAhead, (void))                                                                     \
  /* views */                                                                                               \
  X(wkeWebView, wkeCreateWebView, (void))                                                                   \
  X(void, wkeDestroyWebView, (wkeWebView))                                                                  \
  X(void, wkeSetHandle, (wkeWebView, HWND))                                                                 \
  X(HWND, wkeGetHostHWND, (wkeWebView))                                                                     \
  X(void, wkeResize, (wkeWebView, int w, int h))                                                            \
  X(int, wkeGetWidth, (wkeWebView))                                                                         \
  X(int, wkeGetHeight, (wkeWebView))                                                                        \
  X(int, wkeGetContentWidth, (wkeWebView))                                                                  \
  X(int, wkeGetContentHeight, (wkeWebView))                                                                 \
  X(void, wkeSetUserKeyValue, (wkeWebView, const char* key, void* value))                                   \
  X(void*, wkeGetUserKeyValue, (wkeWebView, const char* key))                                               \
  X(void, wkeSetName, (wkeWebView, const char* name))                                                       \
  X(const char*, wkeGetName, (wkeWebView))                                                                  \
  /* loading and history */                                                                                 \
  X(void, wkeLoadURLW, (wkeWebView, const wchar_t* url))                                                    \
  X(void, wkeLoadW, (wkeWebView, const wchar_t* urlOrHtml))                                                 \
  X(void, wkeLoadHTMLW, (wkeWebView, const wchar_t* html))                                                  \
  X(void, wkeLoadHtmlWithBaseUrl, (wkeWebView, const char* html, const char* baseUrl))                      \
  X(void, wkeLoadFileW, (wkeWebView, const wchar_t* path))                                                  \
  X(void, wkePostURLW, (wkeWebView, const wchar_t* url, const char* postData, int postLen))                 \
  X(const char*, wkeGetURL, (wkeWebView))                                                                   \
  X(const wchar_t*, wkeGetTitleW, (wkeWebView))                                                             \
  X(const char*, wkeGetSource, (wkeWebView))                                                                \
  X(int, wkeIsLoading, (wkeWebView))                                                                        \
  X(int, wkeIsLoadingSucceeded, (wkeWebView))                                                               \
  X(int, wkeIsLoadingFailed, (wkeWebView))                                                                  \
  X(int, wkeIsLoadingCompleted, (wkeWebView))                                                               \
  X(const char*, wkeGetLoadingFailReason, (wkeWebView))                                                     \
  X(int, wkeIsDocumentReady, (wkeWebView))                                                                  \
  X(void, wkeStopLoading, (wkeWebView))                                                                     \
  X(void, wkeReload, (wkeWebView))                                                                          \
  X(int, wkeCanGoBack, (wkeWebView))                                                                        \
  X(int, wkeGoBack, (wkeWebView))                                                                           \
  X(int, wkeCanGoForward, (wkeWebView))                                                                     \
  X(int, wkeGoForward, (wkeWebView))                                                                        \
  /* scripts and frames */                                                                                  \
  X(jsValue, wkeRunJSW, (wkeWebView, const wchar_t* script))                                                \
  X(jsValue, wkeRunJS, (wkeWebView, const char* script))                                                    \
  X(jsValue, wkeRunJsByFrame, (wkeWebView, wkeWebFrameHandle, const char* script, int isInClosure))         \
  X(jsExecState, wkeGlobalExec, (wkeWebView))                                                               \
  X(jsExecState, wkeGetGlobalExecByFrame, (wkeWebView, wkeWebFrameHandle))                                  \
  X(const wchar_t*, jsToStringW, (jsExecState, jsValue))                                                    \
  X(wkeWebFrameHandle, wkeWebFrameGetMainFrame, (wkeWebView))                                               \
  X(int, wkeIsMainFrame, (wkeWebView, wkeWebFrameHandle))                                                   \
  X(int, wkeIsWebRemoteFrame, (wkeWebView, wkeWebFrameHandle))                                              \
  X(const char*, wkeGetFrameUrl, (wkeWebView, wkeWebFrameHandle))                                           \
  X(void, wkeWebFrameGetMainWorldScriptContext, (wkeWebView, wkeWebFrameHandle, wkeScriptContext* context)) \
  X(void, wkeInsertCSSByFrame, (wkeWebView, wkeWebFrameHandle, const char* css))                            \
  /* engine strings */                                                                                      \
  X(wkeString, wkeCreateStringW, (const wchar_t* text, size_t length))                                      \
  X(void, wkeSetStringW, (wkeString, const wchar_t* text, size_t length))                                   \
  X(const wchar_t*, wkeGetStringW, (wkeString))                                                             \
  X(const char*, wkeGetString, (wkeString))                                                                 \
  X(void, wkeDeleteString, (wkeString))                                                                     \
  /* paint */                                                                                               \
  X(HDC, wkeGetViewDC, (wkeWebView))                                                                        \
  X(void, wkePaint, (wkeWebView, void* bits, int pitch))                                                    \
  X(void, wkeRepaintIfNeeded, (wkeWebView))                                                                 \
  X(void, wkeSetTransparent, (wkeWebView, int transparent))                                                 \
  X(void, wkeOnPaintUpdated, (wkeWebView, wkePaintUpdatedCallback, void* param))                            \
  /* input */                                                                                               \
  X(int, wkeFireMouseEvent, (wkeWebView, unsigned message, int x, int y, unsigned flags))                   \
  X(int, wkeFireContextMenuEvent, (wkeWebView, int x, int y, unsigned flags))                               \
  X(int, wkeFireMouseWheelEvent, (wkeWebView, int x, int y, int delta, unsigned flags))                     \
  X(int, wkeFireKeyDownEvent, (wkeWebView, unsigned virtualKeyCode, unsigned flags, int systemKey))         \
  X(int, wkeFireKeyUpEvent, (wkeWebView, unsigned virtualKeyCode, unsigned flags, int systemKey))           \
  X(int, wkeFireKeyPressEvent, (wkeWebView, unsigned charCode, unsigned flags, int systemKey))              \
  X(int, wkeFireWindowsMessage, (wkeWebView, HWND, UINT, WPARAM, LPARAM, LRESULT* result))                  \
  X(int, wkeGetCursorInfoType, (wkeWebView))                                                                \
  X(wkeRect, wkeGetCaretRect, (wkeWebView))                                                                 \
  X(void, wkeSetFocus, (wkeWebView))                                                                        \
  X(void, wkeKillFocus, (wkeWebView))                                                                       \
  /* view settings */                                                                                       \
  X(void, wkeSetUserAgentW, (wkeWebView, const wchar_t* userAgent))                                         \
  X(const char*, wkeGetUserAgent, (wkeWebView))                                                             \
  X(void, wkeSetDeviceParameter, (wkeWebView, const char* device, const char* paramStr, int paramInt,       \
                                  float paramFloat))                                                        \
  X(void, wkeSetZoomFactor, (wkeWebView, float factor))                                                     \
  X(float, wkeGetZoomFactor, (wkeWebView))                                                                  \
  X(void, wkeSetEditable, (wkeWebView, int editable))                                                       \
  X(void, wkeEditorSelectAll, (wkeWebView))                                                                 \
  X(void, wkeEditorUnSelect, (wkeWebView))                                                                  \
  X(void, wkeEditorCopy, (wkeWebView))                                                                      \
  X(void, wkeEditorCut, (wkeWebView))                                                                       \
  X(void, wkeEditorPaste, (wkeWebView))                                                                     \
  X(void, wkeEditorDelete, (wkeWebView))                                                                    \
  X(void, wkeEditorUndo, (wkeWebView))                                                                      \
  X(void, wkeEditorRedo, (wkeWebView))                                                                      \
  X(void, wkeSleep, (wkeWebView))                                                                           \
  X(void, wkeWake, (wkeWebView))                                                                            \
  X(int, wkeIsAwake, (wkeWebView))                                                                          \
  X(void, wkeSetMediaVolume, (wkeWebView, float volume))                                                    \
  X(float, wkeGetMediaVolume, (wkeWebView))                                                                 \
  X(void, wkeGC, (wkeWebView, long intervalSec))                                                            \
  X(void, wkeSetResourceGc, (wkeWebView, long intervalSec))                                                 \
  X(void, wkeSetCspCheckEnable, (wkeWebView, int enable))                                                   \
  X(void, wkeSetNavigationToNewWindowEnable, (wkeWebView, int enable))                                      \
  X(void, wkeSetMouseEnabled, (wkeWebView, int enable))                                                     \
  X(void, wkeSetTouchEnabled, (wkeWebView, int enable))                                                     \
  X(void, wkeSetNpapiPluginsEnabled, (wkeWebView, int enable))                                              \
  X(void, wkeSetHeadlessEnabled, (wkeWebView, int enable))                                                  \
  X(void, wkeSetDragEnable, (wkeWebView, int enable))                                                       \
  X(void, wkeSetDragDropEnable, (wkeWebView, int enable))                                                   \
  X(void, wkeSetMemoryCacheEnable, (wkeWebView, int enable))                                                \
  X(void, wkeSetDebugConfig, (wkeWebView, const char* name, const char* value))                             \
  X(void, wkeSetViewNetInterface, (wkeWebView, const char* netInterface))                                   \
  X(void, wkeAddPluginDirectory, (wkeWebView, const wchar_t* path))                                         \
  X(int, wkeIsProcessingUserGesture, (wkeWebView))                                                          \
  X(void, wkeSetDragFiles, (wkeWebView, const POINT* clientPos, const POINT* screenPos, wkeString* files,   \
                            int count))                                                                     \
  X(void, wkeSetLocalStorageFullPath, (wkeWebView, const wchar_t* path))                                    \
  /* cookies and proxy */                                                                                   \
  X(void, wkeSetCookie, (wkeWebView, const char* url, const char* cookie))                                  \
  X(const char*, wkeGetCookie, (wkeWebView))                                                                \
  X(const wchar_t*, wkeGetCookieW, (wkeWebView))                                                            \
  X(void, wkeSetCookieEnabled, (wkeWebView, int enable))                                                    \
  X(int, wkeIsCookieEnabled, (wkeWebView))                                                                  \
  X(void, wkeSetCookieJarPath, (wkeWebView, const wchar_t* folder))                                         \
  X(void, wkeSetCookieJarFullPath, (wkeWebView, const wchar_t* path))                                       \
  X(void, wkePerformCookieCommand, (wkeWebView, int command))                                               \
  X(void, wkeSetViewProxy, (wkeWebView, const wkeProxy* proxy))                                             \
  /* events */                                                                                              \
  X(void, wkeOnTitleChanged, (wkeWebView, wkeTitleChangedCallback, void* param))                            \
  X(void, wkeOnURLChanged, (wkeWebView, wkeURLChangedCallback, void* param))                                \
  X(void, wkeOnURLChanged2, (wkeWebView, wkeURLChangedCallback2, void* param))                              \
  X(void, wkeOnAlertBox, (wkeWebView, wkeAlertBoxCallback, void* param))                                    \
  X(void, wkeOnConfirmBox, (wkeWebView, wkeConfirmBoxCallback, void* param))                                \
  X(void, wkeOnPromptBox, (wkeWebView, wkePromptBoxCallback, void* param))                                  \
  X(void, wkeOnNavigation, (wkeWebView, wkeNavigationCallback, void* param))                                \
  X(void, wkeOnCreateView, (wkeWebView, wkeCreateViewCallback, void* param))                                \
  X(void, wkeOnDocumentReady, (wkeWebView, wkeDocumentReadyCallback, void* param))                          \
  X(void, wkeOnDocumentReady2, (wkeWebView, wkeDocumentReady2Callback, void* param))                        \
  X(void, wkeOnLoadingFinish, (wkeWebView, wkeLoadingFinishCallback, void* param))                          \
  X(void, wkeOnDownload, (wkeWebView, wkeDownloadCallback, void* param))                                    \
  X(void, wkeOnDownloadSaved, (wkeWebView, wkeDownloadSavedCallback, void* param))                          \
  X(void, wkeOnConsole, (wkeWebView, wkeConsoleCallback, void* param))                                      \
  X(void, wkeOnLoadUrlBegin, (wkeWebView, wkeLoadUrlBeginCallback, void* param))                            \
  X(void, wkeOnLoadUrlEnd, (wkeWebView, wkeLoadUrlEndCallback, void* param))                                \
  X(void, wkeOnDidCreateScriptContext, (wkeWebView, wkeDidCreateScriptContextCallback, void* param))        \
  X(void, wkeOnWillReleaseScriptContext, (wkeWebView, wkeWillReleaseScriptContextCallback, void* param))    \
  X(void, wkeNetOnResponse, (wkeWebView, wkeNetResponseCallback, void* param))                              \
  X(void, wkeOnMouseOverUrlChanged, (wkeWebView, wkeMouseOverUrlChangedCallback, void* param))              \
  X(void, wkeOnWillMediaLoad, (wkeWebView, wkeWillMediaLoadCallback, void* param))                          \
  X(void, wkeShowDevtools, (wkeWebView, const wchar_t* path, wkeOnShowDevtoolsCallback, void* param))       \
  X(int, wkeNetGetFavicon, (wkeWebView, wkeOnNetGetFaviconCallback, void* param))                           \
  /* downloads */                                                                                           \
  X(void, wkeSetDownloadFolder, (const wchar_t* folder))                                                    \
  /* network jobs (valid inside the load events) */                                                         \
  X(void, wkeNetSetData, (wkeNetJob, const void* buf, int len))                                             \
  X(void, wkeNetSetMIMEType, (wkeNetJob, const char* type))                                                 \
  X(void, wkeNetGetMIMEType, (wkeNetJob, wkeString mime))                                                   \
  X(void, wkeNetHookRequest, (wkeNetJob))                                                                   \
  X(void, wkeNetSetHTTPHeaderField, (wkeNetJob, const wchar_t* key, const wchar_t* value, int response))    \
  X(int, wkeNetGetRequestMethod, (wkeNetJob))
// clang-format on

// Declarations: exported by node.dll itself (so every definition is checked
// against its declaration), imported by code that links node.dll's import
// library directly (the engine's own tests). Programs bind by name instead.
#if defined(NODE_API_BUILDING)
#define NODE_API_DECLARE(ret, name, params) __declspec(dllexport) ret WKE_CALL name params;
NODE_API_EXPORTS(NODE_API_DECLARE)
#undef NODE_API_DECLARE
#elif defined(NODE_API_LINKED)
#define NODE_API_DECLARE(ret, name, params) __declspec(dllimport) ret WKE_CALL name params;
NODE_API_EXPORTS(NODE_API_DECLARE)
#undef NODE_API_DECLARE
#endif

#ifdef __cplusplus
}
#endif
