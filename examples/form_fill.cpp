// Opens a page, fills its form, clicks its button, waits for the answer the
// page shows and prints it.   form_fill http://127.0.0.1:PORT
#include <cstdio>
#include <string>

#include "automation/page_automation.h"
#include "automation/webview_script_host.h"
#include "example_window.h"
#include "facade/web_browser.h"

int main(int argc, char** argv) {
  const std::string site = argc > 1 ? argv[1] : "http://127.0.0.1:8080";
  const HWND window = example::MakeWindow(L"form fill");

  webview::WebViewHost host;
  facade::WebBrowser browser(host);
  automation::WebViewScriptHost scriptHost(host);
  automation::PageAutomation page(scriptHost);

  std::string storage, userAgent;  // empty: the defaults
  browser.Start(window, site + "/form.html", "", storage, userAgent, false, false);
  if (!example::WaitFor([&] { return browser.IsDocumentReady(); })) return 1;

  // Locator family: tag and key, here the key is the element's id.
  page.SetElementValue("input", "user", "Kelo", 0, "", "id");
  // Match family: tag and a pattern of the element's outer HTML.
  page.ClickByMatch("", "button", "id=\"send\"");

  std::string answer;
  example::WaitFor([&] {
    answer = page.GetElementInnerHtml("div", "result", 0, "", "id");
    return !answer.empty() && answer != "undefined";
  });
  std::printf("result: %s\n", answer.c_str());
  return answer == "Hello, Kelo" ? 0 : 1;
}
