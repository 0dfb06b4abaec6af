/*
 * Adapts the engine view to the interface that page automation calls. Script, network, capture and
 * touch calls pass straight to the one view reference, while text conversion and request hooking
 * call the engine library directly. The cursor and message methods use Win32 and act on the
 * calling thread's own queue.
 */
#include "automation/webview_script_host.h"

#include <windows.h>

#include "webview/engine_library.h"
#include "webview/text_conversions.h"

namespace automation {

ScriptValue WebViewScriptHost::RunScript(const std::string& script) { return view_.RunScript(script); }

ScriptValue WebViewScriptHost::RunScriptInFrame(FrameHandle frame, const std::string& script, bool inClosure) {
  return view_.RunScriptInFrame(frame, script, inClosure);
}

ExecState WebViewScriptHost::GetGlobalExec() { return view_.GetGlobalExec(); }

std::string WebViewScriptHost::ValueToText(ExecState exec, ScriptValue value) {
  const wchar_t* text = webview::node::jsToStringW(exec, value);
  // A null result from the engine becomes empty text, so callers cannot tell it from an empty
  // string.
  return text ? webview::WideToText(text) : std::string();
}

// The host has no forward of its own for this one: it needs no view.
void WebViewScriptHost::NetHookRequest(NetJob job) { webview::node::wkeNetHookRequest(job); }
void WebViewScriptHost::NetSetData(NetJob job, const std::string& data) { view_.NetSetData(job, data); }
void WebViewScriptHost::NetRedirect(NetJob job, const std::string& url) { view_.NetRedirect(job, url); }
void WebViewScriptHost::NetSetMimeType(NetJob job, const std::string& mimeType) { view_.NetSetMimeType(job, mimeType); }
std::vector<std::uint8_t> WebViewScriptHost::CapturePageBitmap() { return view_.CapturePageBitmap(); }
void WebViewScriptHost::SetTouchEnabled2(bool enabled) { view_.SetTouchEnabled2(enabled); }

PagePoint WebViewScriptHost::CursorPointInWindowUnderIt() {
  POINT point{};
  if (!GetCursorPos(&point)) return {};
  const HWND window = WindowFromPoint(point);
  // Converts the point in place. With no window under the cursor, the screen coordinates are
  // returned unchanged.
  if (window) ScreenToClient(window, &point);
  return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

void WebViewScriptHost::ProcessPendingMessages() {
  MSG message;
  // The null window takes messages for every window of this thread; their window procedures run
  // before this returns.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void WebViewScriptHost::WaitForMessages(unsigned milliseconds) {
  ProcessPendingMessages();
  // Wakes at the first new message, so the time is an upper limit; the second drain then handles
  // what arrived.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
  ProcessPendingMessages();
}

}  // namespace automation
