// The body that answers an intercepted request by sending the page on to
// another address.
#pragma once
#include <string>
#include <string_view>

namespace webview {

// "<script>window.location.href='" + URL + "'</script>". The URL sits inside
// a quoted script string, so the characters that could end that string or
// the script element (quote, backslash, line breaks, "<") are written as
// script escapes: the address the page goes to is the URL as given.
std::string RedirectPage(std::string_view url);

}  // namespace webview
