/*
 * Cuts a cookies text at its semicolons in one pass.
 */
#include "webview/cookie_pieces.h"

#include <algorithm>

namespace webview {

std::vector<std::string> CookieLines(std::string_view cookies, std::string_view domain) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= cookies.size()) {
    // The last piece has no semicolon: end becomes the size, and start then passes it, which ends
    // the loop.
    const std::size_t end = std::min(cookies.find(';', start), cookies.size());
    std::string piece;
    for (char c : cookies.substr(start, end - start))
      if (c != ' ') piece += c;
    if (!piece.empty()) lines.push_back(piece + "; domain=." + std::string(domain) + "; path=/;");
    start = end + 1;
  }
  return lines;
}

}  // namespace webview
