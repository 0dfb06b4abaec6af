/*
 * Moves a view between direct traffic and a proxy by giving its page another browser context. The
 * order is: choose the scheme, start a relay if SOCKS5 needs a login, create the context, replace
 * the page. Only then does the view get the relay and login and load its old address again, so an
 * early return leaves both as they were.
 */
#include "engine/core/view_proxy.h"

#include <cstring>
#include <memory>

#include "engine/core/engine.h"
#include "engine/network/socks_relay.h"
#include "engine/protocol/protocol_methods.h"
#include "engine/view/view.h"

namespace engine {
namespace {

// The proxy server's scheme of a wkeProxy type; empty: no proxy.
std::string ProxyScheme(int type) {
  switch (type) {
    case WKE_PROXY_HTTP:
      return "http";
    case WKE_PROXY_SOCKS4:
    case WKE_PROXY_SOCKS4A:
      return "socks4";
    case WKE_PROXY_SOCKS5:
    case WKE_PROXY_SOCKS5HOSTNAME:
      return "socks5";
    default:
      return {};
  }
}

}  // namespace

void SetViewProxy(Engine& engine, View& view, const wkeProxy* proxy) {
  // strnlen bounds the read, since a completely filled field has no terminator.
  std::string host = proxy ? std::string(proxy->hostname, strnlen(proxy->hostname, sizeof(proxy->hostname))) : "";
  const int type = proxy && !host.empty() && proxy->port != 0 ? proxy->type : WKE_PROXY_NONE;
  const std::string scheme = ProxyScheme(type);
  // A view that still has a context goes on with an empty one, which makes its page direct again.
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
    // Brackets keep the colons of an IPv6 host apart from the port: a::b with port 80 becomes
    // [a::b]:80.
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
    // No page moved into the new context, so it is disposed of here; the relay is freed on return.
    if (!context.empty()) engine.Send(cdp::kTargetDisposeBrowserContext, {{"browserContextId", context}});
    return;
  }
  view.KeepProxyRelay(std::move(relay));
  const bool http = type == WKE_PROXY_HTTP;
  // http implies a non-null proxy, because type falls back to WKE_PROXY_NONE without one. Other
  // types set an empty login, replacing that of an earlier HTTP proxy.
  view.Overrides()->SetLogin(http ? user : "", http ? field(proxy->password, sizeof(proxy->password)) : "");
  view.Reopen();
  if (address != "about:blank" && !address.empty()) view.Navigate(address);
}

}  // namespace engine
