// Exports: cookies and the per-view proxy.
//
// Cookies live in the browser (one store for the views of the default
// browser context). The jar file, set by wkeSetCookieJarPath (a folder:
// cookies.dat in it) or wkeSetCookieJarFullPath (a file), holds them across
// runs in the Netscape cookie-file format: it is read when the path is set
// (its cookies join the browser's), and written after wkeSetCookie, after
// the cookie commands, after each page load (the cookies a page set, when
// they changed the file's text) and at wkeFinalize. A file that cannot be
// read as a cookie file is never overwritten: the jar then only reads.
//
// wkeSetCookieEnabled(false) turns off what the engine does with cookies
// on its callers' behalf (wkeSetCookie, wkeGetCookie); the page's own
// cookies go on as the browser handles them.
//
// wkePerformCookieCommand: 0 clears all cookies, 1 the session cookies,
// 2 writes the jar file now, 3 replaces the cookies by the file's.
#include <cstring>
#include <ctime>
#include <optional>

#include "base/whole_file.h"
#include "engine/exports/export_guard.h"
#include "engine/network/cookie_jar.h"
#include "engine/network/cookie_store.h"
#include "engine/network/socks_relay.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/support/text_utf.h"

using namespace engine;

namespace {

struct Jar {
  std::wstring path;  // empty: no file
  bool writable = false;
  bool enabled = true;
  bool savePending = false;  // a save after a page load is on its way
  std::string written;       // the text last written, or read, for `path`
};

Jar& TheJar() {
  static Jar jar;
  return jar;
}

std::vector<Cookie> BrowserCookies(Engine& engine) {
  std::vector<Cookie> cookies;
  const CdpResult all = engine.Call(cdp::kStorageGetCookies);
  if (all.ok)
    for (const Json& c : all.value.value("cookies", Json::array())) cookies.push_back(CookieFromProtocol(c));
  return cookies;
}

void SetBrowserCookies(Engine& engine, const std::vector<Cookie>& cookies, const std::string& browserContextId = {}) {
  if (cookies.empty()) return;
  Json list = Json::array();
  for (const Cookie& c : cookies) list.push_back(CookieToProtocol(c));
  Json params = {{"cookies", list}};
  if (!browserContextId.empty()) params["browserContextId"] = browserContextId;
  engine.Call(cdp::kStorageSetCookies, params);
}

// Reads the jar file into the browser; decides whether the jar may write it.
void LoadJar(Engine& engine) {
  Jar& jar = TheJar();
  const std::optional<std::string> text = base::ReadWholeFile(jar.path);
  if (!text) {
    // A missing file is made; an unreadable one is left alone.
    jar.writable = GetFileAttributesW(jar.path.c_str()) == INVALID_FILE_ATTRIBUTES;
    return;
  }
  std::vector<Cookie> cookies;
  jar.writable = ReadCookieFile(*text, cookies);
  jar.written = *text;
  if (!jar.writable) {
    OutputDebugStringW(
        (L"node.dll: the cookie file " + jar.path + L" is not a cookie file; it is left as it is\n").c_str());
    return;
  }
  const double now = static_cast<double>(std::time(nullptr));
  std::vector<Cookie> live;
  for (const Cookie& c : cookies)
    if (c.expires == 0 || c.expires > now) live.push_back(c);
  SetBrowserCookies(engine, live);
}

void SetJarPath(std::wstring path) {
  Engine* engine = Engine::Get();
  if (!engine) return;
  engine->Drain();
  TheJar().path = std::move(path);
  TheJar().writable = false;
  TheJar().written.clear();
  if (!TheJar().path.empty()) LoadJar(*engine);
}

std::string PageCookies(View& view) {
  const CdpResult cookies = view.Call(cdp::kNetworkGetCookies, {{"urls", Json::array({view.Url()})}});
  if (!cookies.ok) return {};
  std::string text;
  for (const Json& c : cookies.value.value("cookies", Json::array()))
    text += (text.empty() ? "" : "; ") + c.value("name", std::string()) + "=" + c.value("value", std::string());
  return text;
}

}  // namespace

namespace engine {

namespace {

void SaveJar(bool onlyWhenChanged) {
  Engine* engine = Engine::Get();
  Jar& jar = TheJar();
  if (!engine || !engine->Alive() || jar.path.empty() || !jar.writable) return;
  const CdpResult all = engine->Call(cdp::kStorageGetCookies);
  if (!all.ok) return;  // nothing known: keep the file as it is
  std::vector<Cookie> cookies;
  for (const Json& c : all.value.value("cookies", Json::array())) cookies.push_back(CookieFromProtocol(c));
  std::string text = WriteCookieFile(cookies);
  if (onlyWhenChanged && text == jar.written) return;
  if (base::WriteWholeFile(jar.path, text)) jar.written = std::move(text);
}

}  // namespace

void SaveCookieJar() {
  TheJar().savePending = false;  // also at finalise, when a posted save may never run
  SaveJar(false);
}

void NoteCookiesMayHaveChanged() {
  Engine* engine = Engine::Get();
  Jar& jar = TheJar();
  if (!engine || jar.path.empty() || !jar.writable || jar.savePending) return;
  jar.savePending = true;
  // Not inside the event's own handling: the save asks the browser in turn.
  engine->Dispatcher().Post([] {
    TheJar().savePending = false;
    SaveJar(true);
  });
}

}  // namespace engine

void WKE_CALL wkeSetCookie(wkeWebView id, const char* url, const char* cookie) {
  WithView(id, [&](View& view) {
    if (!TheJar().enabled || !url || !cookie) return;
    Cookie parsed;
    if (!ParseCookieLine(cookie, url, static_cast<double>(std::time(nullptr)), parsed)) return;
    SetBrowserCookies(*Engine::Get(), {parsed}, view.BrowserContextId());
    SaveCookieJar();
  });
}

const char* WKE_CALL wkeGetCookie(wkeWebView id) {
  return FromView<const char*>(
      id, nullptr, [](View& view) -> const char* { return TheJar().enabled ? KeepText(PageCookies(view)) : nullptr; });
}

const wchar_t* WKE_CALL wkeGetCookieW(wkeWebView id) {
  return FromView<const wchar_t*>(id, nullptr, [](View& view) -> const wchar_t* {
    return TheJar().enabled ? KeepWide(Utf8ToUtf16(PageCookies(view))) : nullptr;
  });
}

void WKE_CALL wkeSetCookieEnabled(wkeWebView id, int enable) {
  WithView(id, [&](View&) { TheJar().enabled = enable & 0xFF; });
}

int WKE_CALL wkeIsCookieEnabled(wkeWebView id) {
  return FromView(id, 0, [](View&) { return TheJar().enabled ? 1 : 0; });
}

void WKE_CALL wkeSetCookieJarPath(wkeWebView id, const wchar_t* folder) {
  WithView(id, [&](View&) {
    if (!folder || !*folder) return SetJarPath({});
    std::wstring path = folder;
    CreateDirectoryW(path.c_str(), nullptr);
    if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
    SetJarPath(path + L"cookies.dat");
  });
}

void WKE_CALL wkeSetCookieJarFullPath(wkeWebView id, const wchar_t* path) {
  WithView(id, [&](View&) { SetJarPath(path ? path : L""); });
}

void WKE_CALL wkePerformCookieCommand(wkeWebView id, int command) {
  WithView(id, [&](View&) {
    Engine& engine = *Engine::Get();
    switch (command) {
      case wkeCookieCommandClearAllCookies:
        engine.Call(cdp::kStorageClearCookies);
        SaveCookieJar();
        break;
      case wkeCookieCommandClearSessionCookies: {
        std::vector<Cookie> kept;
        for (const Cookie& c : BrowserCookies(engine))
          if (c.expires > 0) kept.push_back(c);
        engine.Call(cdp::kStorageClearCookies);
        SetBrowserCookies(engine, kept);
        SaveCookieJar();
        break;
      }
      case wkeCookieCommandFlushCookiesToFile:
        SaveCookieJar();
        break;
      case wkeCookieCommandReloadCookiesFromFile:
        if (TheJar().path.empty()) break;
        engine.Call(cdp::kStorageClearCookies);
        LoadJar(engine);
        break;
      default:
        break;
    }
  });
}

// The view's page moves to a browser context of its own whose traffic goes
// through the proxy (the other views stay direct), and the page it showed
// is loaded again there. Types: 1 HTTP, 2 SOCKS4, 3 SOCKS4A, 4 SOCKS5,
// 5 SOCKS5 with names resolved by the proxy; 0 (or a record without host)
// goes back to a direct page. An HTTP proxy's login challenge is answered
// with the record's user name and password. The browser cannot log in to
// SOCKS proxies, so a SOCKS5 record with a user name goes through a relay
// of the view's own on 127.0.0.1 (see SocksRelay) that logs in for it; it
// lives as long as the view keeps that proxy. SOCKS4 has no password: its
// user name and password are not used. Cookies of a proxied view are its
// context's own (the jar file holds the direct ones).
void WKE_CALL wkeSetViewProxy(wkeWebView id, const wkeProxy* proxy) {
  WithView(id, [&](View& view) {
    Engine& engine = *Engine::Get();
    std::string host = proxy ? std::string(proxy->hostname, strnlen(proxy->hostname, sizeof(proxy->hostname))) : "";
    const int type = proxy && !host.empty() && proxy->port != 0 ? proxy->type : WKE_PROXY_NONE;
    std::string scheme;
    switch (type) {
      case WKE_PROXY_HTTP:
        scheme = "http";
        break;
      case WKE_PROXY_SOCKS4:
      case WKE_PROXY_SOCKS4A:
        scheme = "socks4";
        break;
      case WKE_PROXY_SOCKS5:
      case WKE_PROXY_SOCKS5HOSTNAME:
        scheme = "socks5";
        break;
      default:
        break;
    }
    if (scheme.empty() && view.BrowserContextId().empty()) return;  // already direct
    auto field = [](const char* text, size_t size) { return std::string(text, strnlen(text, size)); };
    const std::string user = proxy ? field(proxy->username, sizeof(proxy->username)) : "";
    std::unique_ptr<SocksRelay> relay;
    std::string context;
    if (!scheme.empty()) {
      std::string port = std::to_string(proxy->port);
      if (scheme == "socks5" && !user.empty()) {
        relay = SocksRelay::Start({host, proxy->port, user, field(proxy->password, sizeof(proxy->password))});
        if (!relay) return;
        host = "127.0.0.1";
        port = std::to_string(relay->Port());
      }
      if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
      // "<-loopback>": the proxy serves 127.0.0.1 too, which browsers
      // otherwise always reach directly.
      const CdpResult made =
          engine.Call(cdp::kTargetCreateBrowserContext, {{"proxyServer", scheme + "://" + host + ":" + port},
                                                         {"proxyBypassList", "<-loopback>"},
                                                         {"disposeOnDetach", false}});
      if (!made.ok) return;
      context = made.value.value("browserContextId", std::string());
      engine.AllowDownloads(context);
    }
    const std::string address = view.Url();
    if (!engine.ReplacePage(view, context)) {
      if (!context.empty()) engine.Send(cdp::kTargetDisposeBrowserContext, {{"browserContextId", context}});
      return;
    }
    view.KeepProxyRelay(std::move(relay));
    const bool http = type == WKE_PROXY_HTTP;
    view.Overrides()->SetLogin(http ? user : "", http ? field(proxy->password, sizeof(proxy->password)) : "");
    view.Reopen();
    if (address != "about:blank" && !address.empty()) view.Navigate(address);
  });
}
