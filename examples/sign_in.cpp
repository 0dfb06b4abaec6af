// A console program, as a newcomer writes one: opens a sign-in form, types
// a name, submits, waits for the next page, prints its greeting and the
// session cookie. An unreachable site ends it with a message and exit code 1.
//   sign_in http://127.0.0.1:PORT NAME
#include <cstdio>
#include <string>

#include "automation/page_automation.h"
#include "automation/webview_script_host.h"
#include "facade/web_browser.h"
#include "webview/message_wait.h"

int main(int argc, char** argv) {
  const std::string site = argc > 1 ? argv[1] : "http://127.0.0.1:8080";
  const std::string name = argc > 2 ? argv[2] : "Kelo";

  webview::WebViewHost host;
  facade::WebBrowser browser(host);
  automation::WebViewScriptHost scriptHost(host);
  automation::PageAutomation page(scriptHost);
  if (!browser.EngineFileExists()) {
    std::fprintf(stderr, "node.dll is not beside the program\n");
    return 2;
  }

  std::string storage, userAgent;
  browser.Start(nullptr, "", "", storage, userAgent, false, false);  // no window: a hidden one
  if (!browser.WaitForNavigation([&] { browser.LoadUrl(site + "/sign-in.html"); }, 20000) ||
      browser.IsLoadingFailed()) {
    std::fprintf(stderr, "cannot open %s/sign-in.html: %s\n", site.c_str(), browser.GetLoadFailReason().c_str());
    return 1;
  }

  browser.TypeIntoElement("#name", name);
  if (!browser.WaitForNavigation([&] { browser.ClickElement("button[type=submit]"); }, 20000) ||
      browser.IsLoadingFailed() || browser.GetHttpStatus() != 200) {
    std::fprintf(stderr, "the sign-in did not go through (status %d)\n", browser.GetHttpStatus());
    return 1;
  }
  if (!page.WaitForElementWithin("p", "greeting", 5000, 0, "", "id")) {
    std::fprintf(stderr, "no greeting on %s\n", browser.GetUrl().c_str());
    return 1;
  }
  std::printf("greeting: %s\n", page.GetElementInnerHtml("p", "greeting", 0, "", "id").c_str());
  std::printf("cookies: %s\n", browser.GetCookie().c_str());
  return 0;
}
