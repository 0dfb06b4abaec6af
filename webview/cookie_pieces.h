// Turns a "name=value; name2=value2" cookies text into one cookie line per
// piece, each bound to a domain and the whole site.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace webview {

// Every space of a piece is dropped (inside values too); each piece becomes
// piece + "; domain=." + domain + "; path=/;". Empty pieces are skipped.
std::vector<std::string> CookieLines(std::string_view cookies, std::string_view domain);

}  // namespace webview
