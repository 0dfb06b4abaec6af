// Network interception: one request is answered with our own body, another
// is hooked and its response body printed, a third gets a request header.
//   interception http://127.0.0.1:PORT
#include <cstdio>
#include <string>

#include "automation/page_automation.h"
#include "automation/webview_script_host.h"
#include "example_window.h"
#include "facade/web_browser.h"

namespace {

// Routines are plain functions called on this thread; they reach the
// program's objects through globals (or a registration's user value).
facade::WebBrowser* browser = nullptr;
automation::PageAutomation* page = nullptr;
std::string hookedBody;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int WKE_CALL OnRequest(wkeWebView, void*, const char* url, wkeNetJob job) {
  const std::string address = url;
  if (EndsWith(address, "/ours.js")) {
    page->SetResponseMimeType(job, "application/javascript");
    page->SetResponseData(job, "window.ours = 'answered by the program';");
    return 1;  // answered: the request never leaves
  }
  if (EndsWith(address, "/data.txt")) page->HookRequest(job);  // OnResponseBody gets its body
  if (EndsWith(address, "/echo")) browser->SetRequestHeader(job, "X-Example", "kelo");
  return 0;
}

void WKE_CALL OnResponseBody(wkeWebView, void*, const char* url, wkeNetJob, void* body, int length) {
  if (EndsWith(url, "/data.txt")) hookedBody.assign(static_cast<const char*>(body), length);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string site = argc > 1 ? argv[1] : "http://127.0.0.1:8080";
  const HWND window = example::MakeWindow(L"interception");

  webview::WebViewHost host;
  facade::WebBrowser web(host);
  automation::WebViewScriptHost scriptHost(host);
  automation::PageAutomation automation(scriptHost);
  browser = &web;
  page = &automation;

  std::string storage, userAgent;
  web.Start(window, "", "", storage, userAgent, false, false);
  web.OnLoadUrlBegin(&OnRequest);
  web.OnLoadUrlEnd(&OnResponseBody);
  web.LoadUrl(site + "/intercept.html");

  std::string ours, echoed;
  example::WaitFor([&] {
    ours = web.RunPageScript("text = window.ours");
    echoed = web.RunPageScript("text = window.echoed");
    return ours != "undefined" && echoed != "undefined" && !hookedBody.empty();
  });
  std::printf("answered: %s\n", ours.c_str());
  std::printf("hooked body: %s\n", hookedBody.c_str());
  std::printf("header seen by the server: %s\n", echoed.c_str());
  return ours == "answered by the program" && hookedBody == "served data" && echoed == "kelo" ? 0 : 1;
}
