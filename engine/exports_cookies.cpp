// Exports: cookies and the per-view proxy.
#include "export_guard.h"

using namespace engine;

// Takes cookie and view proxy calls without keeping anything: setters and commands drop their
// arguments, both cookie getters return null, which callers must test for, and cookies are
// reported as off.
void WKE_CALL wkeSetCookie(wkeWebView, const char*, const char*) {}
const char* WKE_CALL wkeGetCookie(wkeWebView) { return nullptr; }
const wchar_t* WKE_CALL wkeGetCookieW(wkeWebView) { return nullptr; }
void WKE_CALL wkeSetCookieEnabled(wkeWebView, int) {}
int WKE_CALL wkeIsCookieEnabled(wkeWebView) { return 0; }
void WKE_CALL wkeSetCookieJarPath(wkeWebView, const wchar_t*) {}
void WKE_CALL wkeSetCookieJarFullPath(wkeWebView, const wchar_t*) {}
void WKE_CALL wkePerformCookieCommand(wkeWebView, int) {}
void WKE_CALL wkeSetViewProxy(wkeWebView, const wkeProxy*) {}
