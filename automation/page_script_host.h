// What PageAutomation needs from the web view and the desktop: running a
// script in the page, turning the engine's value into text, the view's
// network-job and capture services, and two desktop services. The program
// gives it over its WebViewHost; tests give a page of their own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "automation/answer_reading.h"

namespace automation {

// The engine's handle types (see engine/node_api.h), kept here without
// windows.h so the automation logic builds on any host.
using ScriptValue = std::int64_t;
using FrameHandle = std::uint32_t;
using ExecState = std::uint32_t;
using NetJob = std::uint32_t;

class PageScriptHost {
 public:
  virtual ~PageScriptHost() = default;

  // The script (code page 936) run in the main frame as UTF-16.
  virtual ScriptValue RunScript(const std::string& script) = 0;
  // The script run in a frame as UTF-8.
  virtual ScriptValue RunScriptInFrame(FrameHandle frame, const std::string& script, bool inClosure) = 0;
  virtual ExecState GetGlobalExec() = 0;
  // The value as text (code page 936); empty when the engine gives no text.
  virtual std::string ValueToText(ExecState exec, ScriptValue value) = 0;

  virtual void NetHookRequest(NetJob job) = 0;
  virtual void NetSetData(NetJob job, const std::string& data) = 0;
  virtual void NetRedirect(NetJob job, const std::string& url) = 0;
  virtual void NetSetMimeType(NetJob job, const std::string& mimeType) = 0;
  virtual std::vector<std::uint8_t> CapturePageBitmap() = 0;
  virtual void SetTouchEnabled2(bool enabled) = 0;

  // The cursor position in client coordinates of the window under it.
  virtual PagePoint CursorPointInWindowUnderIt() = 0;
  // Lets the thread's pending window messages be handled.
  virtual void ProcessPendingMessages() = 0;
  // Handles the thread's window messages for up to `milliseconds`, or until
  // one has arrived: a wait between two looks at the page.
  virtual void WaitForMessages(unsigned milliseconds) {
    static_cast<void>(milliseconds);
    ProcessPendingMessages();
  }
};

}  // namespace automation
