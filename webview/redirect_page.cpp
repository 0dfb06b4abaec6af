/*
 * Builds a one-line script page around a URL, copied character by character with escapes where
 * needed.
 */
#include "webview/redirect_page.h"

namespace webview {

std::string RedirectPage(std::string_view url) {
  std::string page = "<script>window.location.href='";
  for (char c : url) {
    switch (c) {
      case '\'':
        page += "\\'";
        break;
      case '\\':
        page += "\\\\";
        break;
      case '\n':
        page += "\\n";
        break;
      case '\r':
        page += "\\r";
        break;
      case '<':
        // The HTML parser would end the element at a "</script>" even inside a quoted string.
        page += "\\x3c";
        break;
      default:
        page += c;
    }
  }
  page += "'</script>";
  return page;
}

}  // namespace webview
