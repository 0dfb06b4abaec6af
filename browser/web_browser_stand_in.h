// Until the browser facade is in the tree: the few of its operations the
// window uses, with the facade's names, over the program's WebViewHost.
#pragma once
#include <windows.h>

#include <string>

#include "engine/node_api.h"
#include "webview/webview_host.h"

namespace facade {

inline constexpr char kMissingEngineMessage[] = "找不到浏览器内核文件 ====> ";
inline constexpr char kDefaultUserAgent[] = "Opera/9.27 (Windows NT 5.2; U; zh-cn)";

std::string ProgramDirectory();

class WebBrowser {
 public:
  explicit WebBrowser(webview::WebViewHost& host, std::string runDirectory = ProgramDirectory());
  WebBrowser(const WebBrowser&) = delete;
  WebBrowser& operator=(const WebBrowser&) = delete;
  virtual ~WebBrowser();

  virtual void Destroy();
  virtual void Start(HWND hostWindow, const std::string& url, const std::string& cookieDirectory,
                     std::string& localStorageDirectory, std::string& userAgent, bool newWindowNavigation,
                     bool cspCheck);
  virtual void LoadUrl(const std::string& url);
  virtual HWND GetHostWindow();
  virtual std::string GetUrl();
  virtual std::string GetTitle();
  virtual std::string GetSourceHtml();
  virtual void Reload();
  virtual bool GoBack();
  virtual bool GoForward();
  virtual void OnTitleChanged(wkeTitleChangedCallback routine, void* userValue);

 private:
  webview::WebViewHost& host_;
  std::string runDirectory_;
  std::string cookieDir_;
  wkeWebView view_ = 0;
};

}  // namespace facade
