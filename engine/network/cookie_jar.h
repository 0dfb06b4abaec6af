// Cookies as the engine keeps them in its jar file: the Netscape cookie-file
// text format (as curl and wget read and write it), and the cookie lines
// programs hand to wkeSetCookie. Pure code, tested natively.
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

struct Cookie {
  std::string name;
  std::string value;
  std::string domain;  // ".example.com" for the site and its subdomains; "example.com" for the host alone
  std::string path = "/";
  double expires = 0;  // seconds since 1970 (UTC); 0 for a session cookie
  bool secure = false;
  bool httpOnly = false;
  std::string sameSite{};       // "Strict", "Lax" or "None"; empty: the browser's default
  std::string partitionSite{};  // a partitioned cookie's top-level site; empty: not partitioned
  bool crossSiteAncestor = false;
};

// The same cookie to a browser: name, domain and path (and partition).
bool SameCookie(const Cookie& a, const Cookie& b);

// The file's text: a header comment, then one line per cookie. A cookie no
// line can hold so that it reads back (an empty domain, one beginning with
// "#", a tab or line end in a field) is left out. What the format has no
// field for (SameSite, the partition) goes on a comment line of its own
// just before the cookie's line ("#Kelo_Attributes\tSameSite=None\t..."):
// curl and wget skip comments, and a line with more fields would be
// dropped by curl whole.
std::string WriteCookieFile(const std::vector<Cookie>& cookies);
// False when a line is not a cookie line (the file is then not the jar's to
// overwrite), unless the file begins with the header the jar writes: then
// such a line is skipped and the rest kept. Comments and blank lines are skipped.
bool ReadCookieFile(const std::string& text, std::vector<Cookie>& cookies);

// "name=value; Domain=...; Path=...; Expires=...; Max-Age=...; Secure;
// HttpOnly" for the address `url`; false when the line names no cookie.
// `now` (seconds since 1970) turns Max-Age into a time.
bool ParseCookieLine(const std::string& line, const std::string& url, double now, Cookie& cookie);

// An HTTP date ("Wed, 21 Oct 2026 07:28:00 GMT") in seconds since 1970; 0 when unreadable.
double ParseHttpDate(const std::string& text);

// The protocol's cookie objects and parameters.
Cookie CookieFromProtocol(const nlohmann::json& cookie);
// Host-only cookies are set through their address, the others by domain.
nlohmann::json CookieToProtocol(const Cookie& cookie);

// The host of an address ("http://a.b:8/x" -> "a.b").
std::string HostOf(const std::string& url);

}  // namespace engine
