/*
 * Holds page-side JavaScript as text and hands it to C++ callers, either joined into one library
 * or as separate pieces. Nothing runs here: the functions come alive once a page evaluates the
 * text. The element tests are the shared base, since find, listdom and both frame walkers compare
 * keys through x_tests or check, and a change there alters what all of them match. The str_mid
 * pair depends on no other piece.
 */
#include "automation/page_helper_library.h"

#include <string>

namespace automation {

namespace {

// The seven element tests, in the order they are tried and counted. A key
// is matched against the element's own texts, so keys work for ids, names,
// classes, visible texts, markup, form values and link targets alike. Each
// text is read only when its test comes: the visible text and the markup
// cost far more than the others on a large page, and an element without
// children has neither (both are then the empty text, without asking;
// elements outside HTML, such as SVG's, have no visible-text member at all).
constexpr std::string_view kElementTests = R"JS(
var x_tests = [
  function(dom) { return dom.id; },
  function(dom) { return dom.getAttribute ? dom.getAttribute("name") : undefined; },
  function(dom) { return dom.className; },
  function(dom) { return dom.firstChild === null && "innerText" in dom ? "" : dom.innerText; },
  function(dom) { return dom.firstChild === null ? "" : dom.innerHTML; },
  function(dom) { return dom.value; },
  function(dom) { return dom.href; }
];
function check(dom, text) {
  for (var t = 0; t < x_tests.length; t++) {
    if (x_tests[t](dom) === text) return true;
  }
  return false;
}
)JS";

// The search for b starts after the end of a, so an earlier b is ignored: ("id=42;", "=", ";")
// gives "42". A null or undefined str, or a missing marker, gives undefined.
constexpr std::string_view kStrMid = R"JS(
function str_mid(str, a, b) {
  if (str == undefined) return undefined;
  str = String(str); a = String(a); b = String(b);
  var start = str.indexOf(a);
  if (start < 0) return undefined;
  start += a.length;
  var end = str.indexOf(b, start);
  if (end < 0) return undefined;
  return str.substring(start, end);
}
)JS";

// Each search resumes behind the last b, so "<1><2>" with "<" and ">" gives ["1", "2"]. With both
// markers empty, next equals from; the step to from + 1 is what ends the loop.
constexpr std::string_view kStrMidAll = R"JS(
function str_mid_all(str, a, b) {
  var found = [];
  if (str == undefined) return found;
  str = String(str); a = String(a); b = String(b);
  var from = 0;
  while (from <= str.length) {
    var start = str.indexOf(a, from);
    if (start < 0) break;
    start += a.length;
    var end = str.indexOf(b, start);
    if (end < 0) break;
    found.push(str.substring(start, end));
    var next = end + b.length;
    from = next > from ? next : from + 1;
  }
  return found;
}
)JS";

// Without nick, a numeric text is an index and jmp is ignored: "a==2" is the third link. Otherwise
// jmp counts passed tests, not elements: an input whose id, name and value are all "q" uses up jmp
// 0 and 1, as a name match ends its count. With nick, each element counts once.
constexpr std::string_view kFind = R"JS(
function find(doc, str, jmp, nick) {
  if (doc == undefined) return undefined;
  if (!jmp) jmp = 0;
  var parts = String(str).split("==");
  var tag = parts[0];
  var text = parts[1];
  var divs = doc.getElementsByTagName(tag);
  var byAttribute = nick != undefined && nick !== "";
  if (!byAttribute && parseInt(text) == text) return divs[parseInt(text)];
  var num = 0;
  for (var i = 0; i < divs.length; i++) {
    var dom = divs[i];
    if (byAttribute) {
      if (dom.getAttribute(nick) === text) {
        if (num == jmp) return dom;
        num++;
      }
      continue;
    }
    for (var t = 0; t < x_tests.length; t++) {
      if (x_tests[t](dom) !== text) continue;
      if (num == jmp) return dom;
      num++;
      if (t == 1) break;
    }
  }
  return undefined;
}
function finds(str, jmp, nick) {
  return find(document, str, jmp, nick);
}
)JS";

// Each "|" step searches the iframes of the window reached so far: "main|0" is the first iframe
// inside the one matching "main". Among several matches the last wins.
constexpr std::string_view kFrameWindow = R"JS(
function x_f2(str) {
  var ids = String(str).split("|");
  var win = undefined;
  for (var k = 0; k < ids.length; k++) {
    var id = ids[k];
    var frames = (win == undefined ? document : win.document).getElementsByTagName("iframe");
    if (parseInt(id) == id) {
      win = frames[parseInt(id)].contentWindow;
      continue;
    }
    for (var i = 0; i < frames.length; i++) {
      if (check(frames[i], id)) win = frames[i].contentWindow;
    }
  }
  return win;
}
)JS";

// x_label reads innerHTML before writing innerText, which replaces the children. Without a text
// the label is the element's index, as find takes it; with one, it is the running match number.
constexpr std::string_view kListdom = R"JS(
function x_label(dom, number) {
  var label = "[" + number + "]";
  var html = dom.innerHTML;
  dom.innerText = label + dom.innerText;
  dom.value = label + html;
}
function listdom(str, text, isview) {
  var divs = document.getElementsByTagName(str);
  var all = text == undefined || text === "";
  var num = 0;
  for (var i = 0; i < divs.length; i++) {
    var dom = divs[i];
    if (!all && !check(dom, text)) continue;
    if (isview == "1") x_label(dom, all ? i : num);
    num++;
  }
  return num;
}
)JS";

// Iframes are searched only in a document that has no frame elements. A text id without a
// reachable document ends the walk with undefined, which find accepts as doc and passes on.
constexpr std::string_view kFrameDocument = R"JS(
function x_f(str) {
  var ids = String(str).split("|");
  var doc = document;
  for (var k = 0; k < ids.length; k++) {
    var id = ids[k];
    var frames = doc.getElementsByTagName("frame");
    if (frames.length == 0) frames = doc.getElementsByTagName("iframe");
    console.log("查找指定标志符框架:" + id + ",框架数量:" + frames.length);
    if (parseInt(id) == id) {
      doc = frames[parseInt(id)].contentDocument;
      continue;
    }
    var found = undefined;
    for (var i = 0; i < frames.length; i++) {
      var frame = frames[i];
      if (frame.getAttribute("name") === id) console.log("符合的name:" + id + "|" + frame.outerHTML);
      if (check(frame, id)) found = frame.contentDocument;
    }
    if (found == undefined) return undefined;
    doc = found;
  }
  return doc;
}
)JS";

}  // namespace

std::string_view PageHelperLibrary() {
  // Built on the first call and kept for the whole run, so the returned view stays valid.
  static const std::string library = [] {
    std::string text;
    // x_tests is assigned only when its line runs, so this text must run before any helper that
    // uses it is called.
    for (std::string_view piece : {kElementTests, kStrMid, kStrMidAll, kFind, kFrameWindow, kListdom, kFrameDocument})
      text += piece;
    return text;
  }();
  return library;
}

// listdom calls check, so a script using HelperListdom alone needs this piece too.
std::string_view HelperElementTests() { return kElementTests; }
std::string_view HelperStrMid() { return kStrMid; }
std::string_view HelperListdom() { return kListdom; }

}  // namespace automation
