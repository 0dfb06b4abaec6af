/*
 * Builds the JavaScript source of the page-level operations as strings; running them is left to
 * the caller. A script that has an answer assigns it to the variable text, and the composed run
 * returns that variable. Addresses, tags and search texts go inside quotes through LiteralContent,
 * whereas property names are pasted in as code. Setting and reading the scroll position share one
 * opening, which puts the current offsets in x and y.
 */
#include "automation/page_scripts.h"

#include "automation/script_literal.h"
#include "automation/scroll_offset.h"

namespace automation::scripts {
namespace {

std::string CurrentOffsets() {
  return "var x = " + std::string(kScrollLeft) + ";" + "var y = " + std::string(kScrollTop) + ";";
}

}  // namespace

std::string GetFrameCount() { return "var text = '0'; text = window.frames.length;"; }
// The run adds a semicolon to an empty body, so the engine gets ;return text; and reads what an
// earlier script left there.
std::string ReadAnswer() { return ""; }
std::string GetPageHost() { return "text = window.location.host;"; }
std::string GetPageHref() { return "text = window.location.href ;"; }
std::string GetPageCharset() { return "text = document.charset;"; }
std::string GetPageReadyState() { return "text = document.readyState;"; }
std::string GetPageScrollWidth() { return "text = document.documentElement.scrollWidth;"; }
std::string GetPageTitle() { return "text = document.title;"; }
std::string GetPageScrollHeight() { return "text = document.documentElement.scrollHeight;"; }

std::string UnlockPageHandlers() {
  // In a script, javascript: is parsed as a statement label and has no effect. Returning true lets
  // the browser's default action go ahead.
  return "javascript:document.ondragstart = document.onselectstart = document.oncontextmenu = "
         "function(){return true;};";
}

std::string UnlockPageInput() {
  return "javascript:document.onselectstart = document.oncontextmenu = document.onmousedown = "
         "document.onkeydown = function(){return true;};";
}

std::string InterceptAlerts() {
  return "window.alert = function(str){console.log('拦截信息框:   '+str) }; text='success';\r\n";
}

std::string ReloadPage() { return "window.location.reload()"; }

std::string NavigatePage(std::string_view url) {
  std::string address(url);
  // compare clamps to the length of the string, so an address shorter than four characters gets
  // the prefix too.
  if (address.compare(0, 4, "http") != 0) address = "http://" + address;
  return "window.location.href = '" + LiteralContent(address, '\'') + "'";
}

std::string ClickAtPoint(int x, int y) {
  return "        var dom = document.elementFromPoint(" + Decimal(x) + "," + Decimal(y) + ");" +
         "dom.click(); text = dom.outerHTML;";
}

std::string GetPropertyAtPoint(std::string_view property, int x, int y, int dx, int dy) {
  // Summed in 64 bits: offsets near the ends of the int range must not wrap.
  const long long pointX = static_cast<long long>(x) + dx;
  const long long pointY = static_cast<long long>(y) + dy;
  // With (10,20) and an offset of (5,-3) the script asks for elementFromPoint(15,17). The property
  // is code, so a dotted path such as style.color works.
  return "text = document.elementFromPoint(" + Decimal(pointX) + "," + Decimal(pointY) + ")." +
         (property.empty() ? std::string("outerHTML") : std::string(property)) + ";";
}

std::string GetPageUrl() { return "text = window.location.href;"; }
std::string GetPageCookie() { return "text = document.cookie;"; }
std::string GetDocumentProperty(std::string_view name) { return "text = document." + std::string(name) + ";"; }
std::string GetPageText() { return "text = document.body.outerText;"; }
std::string GetPageHtml() { return "text = document.documentElement.outerHTML;"; }
std::string GetPageReferrer() { return "text = document.referrer;"; }
std::string GetPageInnerHtml() { return "text = document.getElementsByTagName('html')[0].innerHTML;"; }

std::string ScrollPage(std::optional<int> x, std::optional<int> y) {
  // The offsets must come first, so that a given coordinate overrides only its own variable. With
  // y = 300 alone, x keeps window.pageXOffset and the page moves on one axis.
  std::string script = CurrentOffsets();
  if (x) script += "x = " + Decimal(*x) + ";";
  if (y) script += "y = " + Decimal(*y) + ";";
  return script + "window.scrollTo(x,y); text = 'success';";
}

std::string GetScrollPosition() { return CurrentOffsets() + "text = x+','+y;"; }

std::string ReadPageUrl() { return "text = window.location.href;\r\n"; }
std::string ReadDocumentProperty(std::string_view name) { return "text = document." + std::string(name) + ";\r\n"; }
std::string ReadPageText() { return "text = document.body.outerText;\r\n"; }
std::string ReadBodyHtml() { return "text = document.body.outerHTML;\r\n"; }
std::string ScrollPageTo(std::optional<int> x, std::optional<int> y) { return ScrollPage(x, y); }
std::string ReadScrollPosition() { return GetScrollPosition(); }

std::string InterceptAlertBoxes() {
  return "window.alert = function(str){console.log('拦截信息框:'+str) }; text='success';\r\n";
}

std::string CountElements(std::string_view tag, std::string_view text, int mark) {
  return "text = listdom('" + LiteralContent(tag, '\'') + "','" + LiteralContent(text, '\'') + "','" +
         (mark == 1 ? "1" : "0") + "');";
}

std::string GoToUrl(std::string_view url) {
  // Setting href only starts the navigation, so the next statement still runs and sets the answer.
  // Unlike NavigatePage this adds no prefix, so a relative address is resolved against the current
  // page.
  return "window.location.href = '" + LiteralContent(url, '\'') + "';\r\ntext = 'success';\r\n";
}

}  // namespace automation::scripts
