// A view behind a proxy of its own (wkeSetViewProxy).
//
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
#pragma once
#include "engine/node_api.h"

namespace engine {

class Engine;
class View;

void SetViewProxy(Engine& engine, View& view, const wkeProxy* proxy);

}  // namespace engine
