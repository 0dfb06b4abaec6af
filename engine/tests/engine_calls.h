// What the engine's tests do again and again: wait with the message loop
// running, read a script's answer as text, load a page and wait for it.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "engine/node_api.h"
#include "engine/support/text_utf.h"
#include "tests/support/message_pump.h"

namespace engine_tests {

inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  return testing_support::PumpMessagesUntil(done, timeoutMs);
}

inline std::wstring Wide(const std::string& utf8) { return engine::Utf8ToWide(utf8); }

// The script's answer as its text; "<null>" when the engine gives none.
inline std::string Eval(wkeWebView view, const std::wstring& script) {
  const wchar_t* text = jsToStringW(wkeGlobalExec(view), wkeRunJSW(view, script.c_str()));
  return text ? engine::WideToUtf8(text) : "<null>";
}

inline bool LoadAndWait(wkeWebView view, const std::string& url) {
  wkeLoadURLW(view, Wide(url).c_str());
  return WaitFor([&] { return wkeIsLoadingCompleted(view) & 0xFF; });
}

}  // namespace engine_tests
