// Cookies: the first run sets two and reads them back; the cookie file keeps
// them, and a second run with the same cookie folder finds them again.
//   cookies http://127.0.0.1:PORT COOKIE_FOLDER\ set|find
#include <cstdio>
#include <string>

#include "example_window.h"
#include "facade/web_browser.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string site = argv[1];
  const std::string cookieFolder = argv[2];  // ends with a backslash
  const bool firstRun = std::string(argv[3]) == "set";
  const HWND window = example::MakeWindow(L"cookies");

  webview::WebViewHost host;
  facade::WebBrowser browser(host);
  std::string storage, userAgent;
  browser.Start(window, site + "/cookies.html", cookieFolder, storage, userAgent, false, false);
  if (!example::WaitFor([&] { return browser.IsDocumentReady(); })) return 1;

  if (firstRun) {
    browser.SetCookies(site + "/", "127.0.0.1", "example=1; kept=yes");
    browser.PerformCookieCommand(wkeCookieCommandFlushCookiesToFile);
  }
  const std::string cookies = browser.GetCookie();
  std::printf("cookies: %s\n", cookies.c_str());
  std::printf("cookie file: %s\n", browser.GetCookieFilePath().c_str());
  // The program ends here: the facade's end stops the engine, which writes
  // the cookie file once more.
  const bool found = cookies.find("example=1") != std::string::npos && cookies.find("kept=yes") != std::string::npos;
  return found ? 0 : 1;
}
