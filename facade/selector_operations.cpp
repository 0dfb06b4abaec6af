// The selector family of WebBrowser: small page scripts around
// document.querySelector, the caller's texts inserted as string literals.
#include "facade/web_browser.h"

#include <cstdlib>

#include "automation/script_literal.h"
#include "webview/message_wait.h"

namespace facade {
namespace {

// A script that finds the first match as `e` (null for none, and for a
// selector the page rejects), then runs `then`.
std::string WithElement(const std::string& selector, const std::string& then) {
  return "var e = null; try { e = document.querySelector('" + automation::LiteralContent(selector, '\'') +
         "'); } catch (x) {}" + then;
}

}  // namespace

int WebBrowser::CountElements(const std::string& selector) {
  const std::string count =
      EvaluateScript("try { return document.querySelectorAll('" + automation::LiteralContent(selector, '\'') +
                     "').length; } catch (x) { return 0; }");
  return std::atoi(count.c_str());
}

bool WebBrowser::ElementExists(const std::string& selector) { return CountElements(selector) > 0; }

bool WebBrowser::WaitForSelector(const std::string& selector, unsigned timeoutMs) {
  return webview::WaitUntil([&] { return ElementExists(selector); }, timeoutMs);
}

bool WebBrowser::SetValueBySelector(const std::string& selector, const std::string& value) {
  return EvaluateScript(
             WithElement(selector, "if (!e) return false; e.value = '" + automation::LiteralContent(value, '\'') +
                                       "';"
                                       "e.dispatchEvent(new Event('input', {bubbles: true}));"
                                       "e.dispatchEvent(new Event('change', {bubbles: true})); return true")) == "true";
}

std::string WebBrowser::GetTextBySelector(const std::string& selector) {
  return EvaluateScript(
      WithElement(selector, "return e ? (e.innerText !== undefined ? e.innerText : e.textContent) : 'undefined'"));
}

std::string WebBrowser::GetAttributeBySelector(const std::string& selector, const std::string& name) {
  return EvaluateScript(WithElement(selector, "var v = e ? e.getAttribute('" + automation::LiteralContent(name, '\'') +
                                                  "') : null; return v === null ? 'undefined' : v"));
}

}  // namespace facade
