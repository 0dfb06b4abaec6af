// PageScriptHost over the program's WebViewHost: PageAutomation's scripts
// run in the real engine view, and its desktop needs (cursor, pending
// messages) are met by the thread's own window system.
#pragma once
#include "automation/page_script_host.h"
#include "webview/webview_host.h"

namespace automation {

class WebViewScriptHost : public PageScriptHost {
 public:
  // The host must outlive this object.
  explicit WebViewScriptHost(webview::WebViewHost& view) : view_(view) {}
  WebViewScriptHost(const WebViewScriptHost&) = delete;
  WebViewScriptHost& operator=(const WebViewScriptHost&) = delete;

  ScriptValue RunScript(const std::string& script) override;
  ScriptValue RunScriptInFrame(FrameHandle frame, const std::string& script, bool inClosure) override;
  ExecState GetGlobalExec() override;
  std::string ValueToText(ExecState exec, ScriptValue value) override;

  void NetHookRequest(NetJob job) override;
  void NetSetData(NetJob job, const std::string& data) override;
  void NetRedirect(NetJob job, const std::string& url) override;
  void NetSetMimeType(NetJob job, const std::string& mimeType) override;
  std::vector<std::uint8_t> CapturePageBitmap() override;
  void SetTouchEnabled2(bool enabled) override;

  PagePoint CursorPointInWindowUnderIt() override;
  void ProcessPendingMessages() override;
  void WaitForMessages(unsigned milliseconds) override;

 private:
  webview::WebViewHost& view_;
};

}  // namespace automation
