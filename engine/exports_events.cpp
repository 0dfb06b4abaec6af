// Exports: cookies, proxy, event registrations and network jobs. These are
// the engine's next stage; until then each export gives its empty answer.
#include "export_guard.h"

using namespace engine;

// Accepts calls about cookies, the view proxy, event callbacks, developer tools and network jobs,
// and keeps no state between them. A callback and the pointer passed with it are dropped on
// return, so registering one has no later effect here. View and job handles are not looked at, so
// the order of calls makes no difference.
void WKE_CALL wkeSetCookie(wkeWebView, const char*, const char*) {}
const char* WKE_CALL wkeGetCookie(wkeWebView) { return nullptr; }
const wchar_t* WKE_CALL wkeGetCookieW(wkeWebView) { return nullptr; }
void WKE_CALL wkeSetCookieEnabled(wkeWebView, int) {}
// Stays 0 even right after wkeSetCookieEnabled with 1, because that call stores nothing for this
// one to read.
int WKE_CALL wkeIsCookieEnabled(wkeWebView) { return 0; }
void WKE_CALL wkeSetCookieJarPath(wkeWebView, const wchar_t*) {}
void WKE_CALL wkeSetCookieJarFullPath(wkeWebView, const wchar_t*) {}
void WKE_CALL wkePerformCookieCommand(wkeWebView, int) {}
void WKE_CALL wkeSetViewProxy(wkeWebView, const wkeProxy*) {}
void WKE_CALL wkeOnTitleChanged(wkeWebView, wkeTitleChangedCallback, void*) {}
void WKE_CALL wkeOnURLChanged(wkeWebView, wkeURLChangedCallback, void*) {}
void WKE_CALL wkeOnURLChanged2(wkeWebView, wkeURLChangedCallback2, void*) {}
void WKE_CALL wkeOnAlertBox(wkeWebView, wkeAlertBoxCallback, void*) {}
void WKE_CALL wkeOnConfirmBox(wkeWebView, wkeConfirmBoxCallback, void*) {}
void WKE_CALL wkeOnPromptBox(wkeWebView, wkePromptBoxCallback, void*) {}
void WKE_CALL wkeOnNavigation(wkeWebView, wkeNavigationCallback, void*) {}
void WKE_CALL wkeOnCreateView(wkeWebView, wkeCreateViewCallback, void*) {}
void WKE_CALL wkeOnDocumentReady(wkeWebView, wkeDocumentReadyCallback, void*) {}
void WKE_CALL wkeOnDocumentReady2(wkeWebView, wkeDocumentReady2Callback, void*) {}
void WKE_CALL wkeOnLoadingFinish(wkeWebView, wkeLoadingFinishCallback, void*) {}
void WKE_CALL wkeOnDownload(wkeWebView, wkeDownloadCallback, void*) {}
void WKE_CALL wkeOnConsole(wkeWebView, wkeConsoleCallback, void*) {}
void WKE_CALL wkeOnLoadUrlBegin(wkeWebView, wkeLoadUrlBeginCallback, void*) {}
void WKE_CALL wkeOnLoadUrlEnd(wkeWebView, wkeLoadUrlEndCallback, void*) {}
void WKE_CALL wkeOnDidCreateScriptContext(wkeWebView, wkeDidCreateScriptContextCallback, void*) {}
void WKE_CALL wkeOnWillReleaseScriptContext(wkeWebView, wkeWillReleaseScriptContextCallback, void*) {}
void WKE_CALL wkeNetOnResponse(wkeWebView, wkeNetResponseCallback, void*) {}
void WKE_CALL wkeOnMouseOverUrlChanged(wkeWebView, wkeMouseOverUrlChangedCallback, void*) {}
void WKE_CALL wkeOnWillMediaLoad(wkeWebView, wkeWillMediaLoadCallback, void*) {}
void WKE_CALL wkeShowDevtools(wkeWebView, const wchar_t*, wkeOnShowDevtoolsCallback, void*) {}
// The 0 is the whole answer: the callback is not run, now or later, so a caller must not wait for
// it.
int WKE_CALL wkeNetGetFavicon(wkeWebView, wkeOnNetGetFaviconCallback, void*) { return 0; }
void WKE_CALL wkeNetSetData(wkeNetJob, const void*, int) {}
void WKE_CALL wkeNetSetMIMEType(wkeNetJob, const char*) {}
// Leaves the string object as it was, so a caller reads back whatever it held before the call.
void WKE_CALL wkeNetGetMIMEType(wkeNetJob, wkeString) {}
void WKE_CALL wkeNetHookRequest(wkeNetJob) {}
void WKE_CALL wkeNetSetHTTPHeaderField(wkeNetJob, const wchar_t*, const wchar_t*, int) {}
// Gives 0 for any job, so the value cannot tell one request from another.
int WKE_CALL wkeNetGetRequestMethod(wkeNetJob) { return 0; }
