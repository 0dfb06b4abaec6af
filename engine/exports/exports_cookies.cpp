// Exports: cookies and the per-view proxy (see engine/network/cookie_store.h
// and engine/core/view_proxy.h).
#include "engine/core/view_proxy.h"
#include "engine/exports/export_guard.h"
#include "engine/network/cookie_store.h"
#include "engine/support/text_utf.h"

using namespace engine;

namespace {

// The store is not chosen by view: the switch, jar and command exports below use the handle only
// to check that the view exists.
CookieStore& Cookies() { return CookieStore::Process(); }

}  // namespace

void WKE_CALL wkeSetCookie(wkeWebView id, const char* url, const char* cookie) {
  WithView(id, [&](View& view) {
    // The view's context id goes along, so a proxied view's cookie is set in its own context. A
    // null url or cookie does nothing.
    if (url && cookie) Cookies().SetCookieLine(cookie, url, view.BrowserContextId(), Engine::Get()->BrowserCaller());
  });
}

// Null means an unknown handle, a failure or no answer from the store; an empty cookie text is a
// non-null pointer. The buffer is shared with wkeGetName on the same thread.
const char* WKE_CALL wkeGetCookie(wkeWebView id) {
  return FromView<const char*>(id, nullptr, [](View& view) -> const char* {
    const std::optional<std::string> text = Cookies().PageCookies(view.Url(), view.Caller());
    return text ? KeepText(*text) : nullptr;
  });
}

const wchar_t* WKE_CALL wkeGetCookieW(wkeWebView id) {
  return FromView<const wchar_t*>(id, nullptr, [](View& view) -> const wchar_t* {
    const std::optional<std::string> text = Cookies().PageCookies(view.Url(), view.Caller());
    return text ? KeepWide(Utf8ToUtf16(*text)) : nullptr;
  });
}

void WKE_CALL wkeSetCookieEnabled(wkeWebView id, int enable) {
  // Only the low byte counts: 0x100 is passed on as 0, 0x101 as 1.
  WithView(id, [&](View&) { Cookies().SetEnabled(enable & 0xFF); });
}

// 0 stands for disabled cookies and for an unknown handle alike.
int WKE_CALL wkeIsCookieEnabled(wkeWebView id) {
  return FromView(id, 0, [](View&) { return Cookies().Enabled() ? 1 : 0; });
}

void WKE_CALL wkeSetCookieJarPath(wkeWebView id, const wchar_t* folder) {
  // A null folder is passed on as an empty path.
  WithView(id, [&](View&) { Cookies().SetJarFolder(folder ? folder : L"", Engine::Get()->BrowserCaller()); });
}

void WKE_CALL wkeSetCookieJarFullPath(wkeWebView id, const wchar_t* path) {
  WithView(id, [&](View&) { Cookies().SetJarFile(path ? path : L"", Engine::Get()->BrowserCaller()); });
}

void WKE_CALL wkePerformCookieCommand(wkeWebView id, int command) {
  WithView(id, [&](View&) { Cookies().Perform(command, Engine::Get()->BrowserCaller()); });
}

void WKE_CALL wkeSetViewProxy(wkeWebView id, const wkeProxy* proxy) {
  // A null proxy is passed through on purpose: SetViewProxy takes it as a return to direct
  // traffic.
  WithView(id, [&](View& view) { SetViewProxy(*Engine::Get(), view, proxy); });
}
