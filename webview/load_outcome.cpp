// What a program reads of how the main document's load ended: the HTTP
// status it came with and, for a load that failed, the browser's reason.
#include <cstdlib>

#include "webview/engine_library.h"
#include "webview/text_conversions.h"
#include "webview/webview_host.h"

namespace webview {

std::string WebViewHost::GetLoadFailReason() {
  const char* reason = node::wkeGetLoadingFailReason(view_);
  return reason ? std::string(reason) : std::string();
}

int WebViewHost::GetHttpStatus() {
  // The browser's error page shown for a failed load is no answer of the
  // server's; its navigation entry would give a status of its own.
  if (view_ == 0 || IsLoadingFailed()) return 0;
  const jsValue value = RunScript(
      "var entry = performance.getEntriesByType('navigation')[0];"
      "return entry && entry.responseStatus ? entry.responseStatus : 0");
  const std::string text = WideToText(node::jsToStringW(GetGlobalExec(), value));
  return std::atoi(text.c_str());
}

}  // namespace webview
