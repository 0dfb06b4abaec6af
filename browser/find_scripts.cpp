/*
 * Builds the find scripts as text. A step script sets q and step, then runs a fixed body that
 * searches the page only when q differs from the saved text, moves the index, paints the
 * highlights and scrolls to the match. The clear script drops the saved search, so the next step
 * looks through the page again. Both leave their answer in the variable text.
 */
#include "find_scripts.h"

#include <cstdio>
#include <string>

namespace browser {
namespace {

// The search, kept in window.__keloFind: {text, ranges, index}. Matches in
// scripts, styles and hidden text (no boxes) are not the reader's.
constexpr char kFindBody[] = R"(
var s = window.__keloFind;
if (!s || s.text !== q) {
  s = window.__keloFind = {text: q, ranges: [], index: -1};
  if (q) {
    var root = document.body || document.documentElement;
    var skip = {SCRIPT: 1, STYLE: 1, NOSCRIPT: 1, TEMPLATE: 1};
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {acceptNode: function (n) {
      return n.parentNode && !skip[n.parentNode.nodeName] ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_REJECT; }});
    var wanted = q.toLowerCase(), node;
    while ((node = walker.nextNode())) {
      var data = node.data.toLowerCase(), at = data.indexOf(wanted);
      while (at >= 0) {
        var r = document.createRange();
        r.setStart(node, at);
        r.setEnd(node, at + q.length);
        if (r.getClientRects().length) s.ranges.push(r);
        at = data.indexOf(wanted, at + q.length);
      }
    }
  }
}
var count = s.ranges.length;
if (count) s.index = s.index < 0 ? (step < 0 ? count - 1 : 0) : (s.index + step + count) % count;
if (window.CSS && CSS.highlights && window.Highlight) {
  if (!window.__keloFindSheet) {
    var sheet = new CSSStyleSheet();
    sheet.replaceSync('::highlight(kelo-find){background-color:#ffe14d;color:#000}' +
                      '::highlight(kelo-find-current){background-color:#ff9632;color:#000}');
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
    window.__keloFindSheet = sheet;
  }
  CSS.highlights.set('kelo-find', new Highlight(...s.ranges));
  if (count) CSS.highlights.set('kelo-find-current', new Highlight(s.ranges[s.index]));
  else CSS.highlights.delete('kelo-find-current');
}
if (count) {
  var shown = s.ranges[s.index].startContainer.parentElement;
  if (shown && shown.scrollIntoView) shown.scrollIntoView({block: 'nearest', inline: 'nearest'});
}
text = (count ? s.index + 1 : 0) + '/' + count;
)";

}  // namespace

std::string JsStringLiteral(std::wstring_view text) {
  std::string out = "\"";
  const auto unit = [&out](unsigned u) {
    // Room for the backslash, the u, four hex digits and the terminator; larger code points must
    // be split before they get here.
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
    out += escaped;
  };
  for (const wchar_t c : text) {
    const auto code = static_cast<unsigned>(std::char_traits<wchar_t>::to_int_type(c));
    if (code >= 0x20 && code < 0x7F && c != L'"' && c != L'\\') {
      out += static_cast<char>(code);
    } else if (code > 0xFFFF) {
      // A 32-bit wchar_t (not Windows) holds the whole code point.
      const unsigned v = code - 0x10000;
      // JavaScript strings are UTF-16, so this writes a surrogate pair: U+1F600 leaves v = 0xF600,
      // which gives D83D and DE00.
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out + "\"";
}

std::string FindStepScript(std::wstring_view text, int step) {
  // The body adds count before its remainder because JavaScript keeps a negative sign: from index
  // 0 of 3, step -1 gives (0 - 1 + 3) % 3 = 2, the last match.
  return "var q = " + JsStringLiteral(text) + ", step = " + std::to_string(step < 0 ? -1 : 1) + ";" + kFindBody;
}

std::string FindClearScript() {
  // The style sheet stays in the page, and a later search uses it again.
  return "window.__keloFind = null;"
         "if (window.CSS && CSS.highlights) { CSS.highlights.delete('kelo-find'); "
         "CSS.highlights.delete('kelo-find-current'); }"
         "text = 'success';";
}

}  // namespace browser
